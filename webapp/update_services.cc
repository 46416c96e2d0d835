/*
 * Keeps one process-wide record of update services; setting replaces the whole record, and getting
 * returns a reference to it.
 */
#include "webapp/update_services.h"

#include <utility>

namespace vexatimeline {

namespace {

TimelineUpdateServices& Services() {
  // The record sits behind a pointer that is never deleted, so no destructor runs at exit.
  static TimelineUpdateServices* services = new TimelineUpdateServices();
  return *services;
}

}  // namespace

void SetTimelineUpdateServices(TimelineUpdateServices services) {
  Services() = std::move(services);
}

const TimelineUpdateServices& GetTimelineUpdateServices() { return Services(); }

}  // namespace vexatimeline
