// Tests build drag data as a page's drag hands it over (a file to drag out,
// read-only) with the stand-in's own functions.

#ifndef STANDINS_CEF_TESTING_DRAG_DATA_TEST_HOOKS_H_
#define STANDINS_CEF_TESTING_DRAG_DATA_TEST_HOOKS_H_

#include "standins/cef/src/drag_data.h"

#endif  // STANDINS_CEF_TESTING_DRAG_DATA_TEST_HOOKS_H_
