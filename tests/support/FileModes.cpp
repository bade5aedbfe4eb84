/*
 * Lowers and later restores, for the calling thread only, the effective capabilities that let root
 * bypass file permission checks, using the raw capget and capset system calls. The constructor
 * saves the first 32-bit word of effective capabilities, and the destructor writes that word back.
 */
#include "FileModes.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// These let root pass read, write and search checks and owner-only operations such as chmod. All
// three are below 32, so they fit in data[0].
constexpr unsigned passingModes =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

// Pid 0 names the calling thread.
bool readCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool writeCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

void setEffective(unsigned effective)
{
    __user_cap_data_struct data[2]{};
    // When capget fails or nothing would change, as for a user who holds none of these, no write
    // is made.
    if (!readCapabilities(data) || data[0].effective == effective)
        return;
    data[0].effective = effective;
    EXPECT_TRUE(writeCapabilities(data)) << "capset failed";
}

} // namespace

FileModesHold::FileModesHold()
{
    __user_cap_data_struct data[2]{};
    EXPECT_TRUE(readCapabilities(data)) << "capget failed";
    effective_ = data[0].effective;
    setEffective(effective_ & ~passingModes);
}

FileModesHold::~FileModesHold()
{
    setEffective(effective_);
}
