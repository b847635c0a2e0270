// Between the machine's Windows paths and host paths, for dialogs that show the host's files.
#pragma once

#include <filesystem>
#include <string>

// The Windows path of a host file: on the machine's drive whose folder holds it (the longest
// match), else on Z:, the host's root.
std::string HostToWinPath(const std::filesystem::path& host);

// The host path of a Windows path; empty when its folder does not exist.
std::filesystem::path WinToHostPath(const std::string& path);

// A path the user gave in a dialog, made full: relative to `folder`, a host path on Z:.
std::string DialogAnswerPath(const std::string& answer, const std::string& folder);
