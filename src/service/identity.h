// Device identity, calibration date and the status page.
#pragma once
#include <cstdint>

namespace vx {

struct DeviceIdentity {
    char serial[11];
    char cpu_card[8], av_card[8], br_card[8];
    char internal_id[4];  // two hexadecimal characters and the language letter
    char language_letter;
};

extern DeviceIdentity g_identity;
constexpr const char* DEVICE_TYPE = "VORNAX";
constexpr const char* SOFTWARE_VERSION = "3.22";
constexpr const char* BOOT_VERSION = "1";

void set_identity();                      // every firmware start
int config_flags();                       // the internal id's hexadecimal byte
void hardware_version(char* out, int size);  // the card numbers cut to 5, joined by "/"

uint32_t calibration_date();
void set_calibration_date_now();

int status_page();               // ESC returns 0
int set_calibration_date_action();
int save_calibration_data();

void identity_program_reset();

}  // namespace vx
