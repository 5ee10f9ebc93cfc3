#pragma once

#include "platform/win32/Registry.h"

#include <string>

// Reads and writes single preference values in the current user's registry. Each call opens the
// key, does one read or write and closes it again: no cache, and no error beyond the entry's ok
// flag. Message thread.

// "SOFTWARE\Larkspire", followed by a backslash and subKey when subKey is not empty.
std::string registryKeyPath(const std::string& subKey);

// Closes a handle; a null one is ignored.
void closeRegistryKey(lrk::win32::RegistryKey key);

// Reads a text value under any root. On success output holds the stored bytes up to the first zero
// byte (a value stored without its terminating zero is read whole); otherwise output is unchanged.
// False for a missing key or value, a value that is not text, or one of size 0.
bool readRegistryString(const std::string& keyPath, const std::string& valueName, std::string& output,
                        lrk::win32::RegistryRoot root);

// One value under HKEY_CURRENT_USER, built for one call and then dropped.
struct QRBRegistryEntry
{
    std::string valueName; // the preference key, "DarkMode", "UIScale", ...
    std::string keyPath;   // from registryKeyPath
    bool ok = false;       // result of the last read or write through this entry

    // Creates the key (and its parents) when missing and stores value's bit pattern as a DWORD.
    void writeInt(int value);

    // The same with a text value of value's bytes and one terminating zero.
    void writeString(const std::string& value);

    // The stored DWORD, or 0 with ok false when there is none of 4 bytes. Never creates a key.
    unsigned readInt();

    // The stored text, or an empty text with ok false.
    std::string readString();
};
