// Whole processes timed from outside, as a user waits for them: the commands of the benchmarks
// that set a program of ours beside a peer tool.
#pragma once

#include <string>
#include <vector>

// Runs the command to its end, its output thrown away; false when it fails.
bool RunQuietly(const std::vector<std::string>& argv);
// The wall time of the command; a command that fails ends the benchmark, `bench` naming it.
double Seconds(const std::vector<std::string>& argv, const char* bench);
// The peak memory of the command in kilobytes, as /usr/bin/time sees it (a process started from
// the benchmark would carry the benchmark's own peak), its report kept in `report`.
double PeakKb(const std::vector<std::string>& argv, const std::string& report, const char* bench);
double Median(std::vector<double> values);
