#pragma once
// A shared object the receive chain needs, or the "object variable not set" error when it has not
// been made, so that the chain's error policy skips the step instead of the program crashing.

#include "platform/VBError.h"

#include <memory>

template <typename T>
T& RequireObject(const std::shared_ptr<T>& object, const char* name)
{
    if (!object) throw NoObjectError(name);
    return *object;
}
