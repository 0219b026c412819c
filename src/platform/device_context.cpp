#include "platform/handle_table.h"
#include "qd/platform.h"

namespace {

struct DeviceContext {};

qd::platform::HandleTable<HDC, DeviceContext> contexts;

}  // namespace

HDC CreateDC() {
    return contexts.Add();
}

BOOL DeleteDC(HDC context) {
    return contexts.Remove(context) != nullptr;
}
