// Timing programs as a user runs them: whole processes started and waited for, their output
// thrown away, figures taken as medians and printed beside their goals.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// Runs the command to its end, its output thrown away; false when it fails.
bool RunQuietly(const std::vector<std::string>& argv);
// The wall time of the command; a failing command ends the benchmark.
double Seconds(const std::vector<std::string>& argv);
// The peak memory of the command in kilobytes, as /usr/bin/time sees it (`scratch` holds its
// report); a failing command ends the benchmark.
double PeakKb(const std::vector<std::string>& argv, const std::filesystem::path& scratch);
double Median(std::vector<double> values);
// Ends the benchmark with `what` unless `status` is 0.
void Check(int status, const std::string& what);
// One line of the report: the figure beside its goal.
void Goal(const char* what, double value, const char* unit, const char* goal);

}  // namespace bench
