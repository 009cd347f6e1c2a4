#pragma once

#include <string>

#include "platform/guid.h"
#include "services/identity/smbios_api.h"

namespace test {

/// The id of `SmbiosData`, whose stored bytes are 33 22 11 00 55 44 77 66 88 ... FF.
inline const ozra::guid_t kFirmwareId = ParseGuidText("00112233-4455-6677-8899-AABBCCDDEEFF");
inline constexpr size_t kSystemStructure = 8 + 10;

/// Version 3.0 data: a structure of type 0, then the System Information with the manufacturer as its second string.
inline ozra::bytes_t SmbiosData(const std::string& manufacturer = "Maker") {
    ozra::bytes_t data = {0,    3,    0,    0,    0,    0,    0,    0,    0,    4,    0,    0,
                          'b',  'i',  'o',  's',  0,    0,    1,    25,   1,    0,    2,    1,
                          0,    0,    0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99,
                          0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff, 6,    'p',  'c',  0};
    data.append(manufacturer.begin(), manufacturer.end());
    data.append(2, 0);
    data[4] = data.size() - 8;
    return data;
}

inline smbios::RawDataSource Firmware(const ozra::bytes_t& data) {
    return [data](ozra::bytes_t& out) {
        out = data;
        return ozra::sOk;
    };
}

}  // namespace test
