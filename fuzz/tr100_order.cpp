// The order lines the waiters' TR100 terminals send ("table;product:quantity"),
// as the library hands them over in its buffer of 250 bytes: any bytes,
// cut where the buffer ends or at a zero. What the reader answers holds to
// the line's layout whatever the bytes.
#include "fuzz/support.h"
#include "restaurant/terminals/requestlines.h"
#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace restaurant::internal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::application();
    char buffer[250] = {};
    std::memcpy(buffer, data, size < 249 ? size : 249);
    const QString message = tr100Message(buffer, sizeof buffer);
    if (message.size() > 249)
        __builtin_trap();
    const Tr100Order order = readTr100Order(message);
    if (order.table.size() < 3 || order.code.contains(u':') || order.quantity.size() > 15
        || order.code != order.code.trimmed())
        __builtin_trap();
    return 0;
}
