/*
 * Clears the override bits in the calling thread's capability sets through raw capget and capset
 * calls. The hold's constructor clears them in the effective set alone, so they stay permitted and
 * the destructor can raise them again from the saved words. dropFilePermissionOverride() clears
 * all three sets and leaves no way back.
 */
#include "filepermissions.h"

#include <initializer_list>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vty::test {

namespace {

// The capabilities that let a process pass file permission checks.
constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

// Version 3 of the interface spreads each set over two 32-bit words, hence the array of two; pid 0
// means the calling thread.
bool capabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool setCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

FilePermissionsHold::FilePermissionsHold()
{
    __user_cap_data_struct data[2]{};
    // Where none of the override bits is effective, m_changed stays false and the destructor
    // leaves everything alone.
    if (!capabilities(data) || (data[0].effective & kOverrides) == 0)
        return;
    m_saved[0] = data[0].effective;
    m_saved[1] = data[1].effective;
    data[0].effective &= ~kOverrides;
    m_changed = setCapabilities(data);
}

FilePermissionsHold::~FilePermissionsHold()
{
    if (!m_changed)
        return;
    // capset writes all three sets at once, so the permitted and inheritable words are read afresh
    // and passed back as they are.
    __user_cap_data_struct data[2]{};
    if (!capabilities(data))
        return;
    data[0].effective = m_saved[0];
    data[1].effective = m_saved[1];
    setCapabilities(data);
}

void dropFilePermissionOverride()
{
    // Out of the bounding set too: a program that root starts gets every
    // capability of that set again.
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        ::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
    __user_cap_data_struct data[2]{};
    if (!capabilities(data))
        return;
    data[0].effective &= ~kOverrides;
    data[0].permitted &= ~kOverrides;
    data[0].inheritable &= ~kOverrides;
    setCapabilities(data);
}

} // namespace vty::test
