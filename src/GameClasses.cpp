#include "GameClasses.h"

#include "platform/core/TypeInfo.h"

void RegisterGameClasses() {}
