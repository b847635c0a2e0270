#include "ipp/request_subject.h"

namespace ipp {

namespace {

std::string SubscriptionOwner(pappl_subscription_t* subscription) {
  const char* owner = subscription ? papplSubscriptionGetUsername(subscription) : nullptr;
  return owner ? owner : "";
}

// The job the integer attribute names.
pappl_job_t* JobNamed(pappl_client_t* client, ipp_t* request, const char* name) {
  pappl_printer_t* printer = papplClientGetPrinter(client);
  ipp_attribute_t* id = ippFindAttribute(request, name, IPP_TAG_INTEGER);
  return printer && id ? papplPrinterFindJob(printer, ippGetInteger(id, 0)) : nullptr;
}

// The owner of each subscription the attribute names.
std::vector<std::string> SubscriptionOwners(pappl_client_t* client, ipp_t* request, const char* name) {
  pappl_system_t* system = papplClientGetSystem(client);
  ipp_attribute_t* ids = ippFindAttribute(request, name, IPP_TAG_INTEGER);
  std::vector<std::string> owners;
  for (int i = 0; i < ippGetCount(ids); ++i)
    owners.push_back(SubscriptionOwner(papplSystemFindSubscription(system, ippGetInteger(ids, i))));
  if (owners.empty()) owners.emplace_back();
  return owners;
}

}  // namespace

std::vector<std::string> OwnersOfSubject(pappl_client_t* client, ipp_t* request) {
  switch (papplClientGetOperation(client)) {
    case IPP_OP_GET_NOTIFICATIONS:
      return SubscriptionOwners(client, request, "notify-subscription-ids");
    case IPP_OP_GET_SUBSCRIPTION_ATTRIBUTES:
      return SubscriptionOwners(client, request, "notify-subscription-id");
    case IPP_OP_CREATE_JOB_SUBSCRIPTIONS:
      return {JobOwner(JobNamed(client, request, "notify-job-id"))};
    default:
      break;
  }
  // PAPPL may have looked the job up already (by job-uri too).
  pappl_job_t* job = papplClientGetJob(client);
  return {JobOwner(job ? job : JobNamed(client, request, "job-id"))};
}

std::string JobOwner(pappl_job_t* job) {
  const char* owner = job ? papplJobGetUsername(job) : nullptr;
  return owner ? owner : "";
}

}  // namespace ipp
