// Jobs of PWG raster, Apple raster, JPEG and PNG: PAPPL hands their pages over line by line at
// the device's resolution (images scaled and turned by PAPPL, so every page arrives portrait);
// each page is collected at the device's page size and printed.
#pragma once

#include <pappl/pappl.h>

namespace ipp {

// PAPPL's raster driver callbacks.
bool StartRasterJob(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device);
bool StartRasterPage(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device, unsigned page);
bool WriteRasterLine(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device, unsigned y,
                     const unsigned char* line);
bool EndRasterPage(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device, unsigned page);
bool EndRasterJob(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device);

}  // namespace ipp
