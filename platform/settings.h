// Every YX_ setting of the suite is read here, from the environment, and nowhere else.
// Each setting has a default that works without it; the README documents them all.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace plat {

struct SettingInfo {
    const char* name;     // the environment variable, e.g. "YX_MACHINE"
    const char* fallback; // value used when the variable is unset ("" = none)
    const char* meaning;  // one line for the README and for diagnostics
};

// The table of all settings, in README order.
std::span<const SettingInfo> all_settings();

// The value of a setting: the environment variable when set, else its default.
// Asking for a name that is not in the table is a programming error and aborts.
std::string setting(std::string_view name);

// True when the variable is present in the environment (even if empty).
bool setting_given(std::string_view name);

// The value read as a decimal or 0x-prefixed number; `otherwise` when unset or not a number.
long long setting_number(std::string_view name, long long otherwise);

} // namespace plat
