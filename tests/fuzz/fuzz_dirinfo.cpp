// DirInfo.XML folder files as found on a memory card.
#include "cardfiles.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    Telvix::Customer customer;
    Telvix::Fireplace fireplace;
    fireplace.measurements.append("kept");
    Telvix::readDirInfo(bytes, customer, fireplace);
    if (fireplace.measurements.size() != 1)
        __builtin_trap(); // reading the folder file must never touch the reports
    return 0;
}
