#pragma once

#include "ozra/types/string.h"

namespace product {

/// The product's names, keys and version. It starts with the built-in defaults; product_info.dll, where it is
/// installed, overwrites them.
struct ProductInfoRecord {
    static constexpr const char16_t* kKeyName = u"ZMT.21.17";

    struct Program {
        ozra::wstring_t processName;
        ozra::wstring_t executable;
    };

    uint32_t size = sizeof(ProductInfoRecord);
    ozra::wstring_t productName = u"Veltaro Guard";
    ozra::wstring_t makerKey = u"Software\\VeltaroLab";
    ozra::wstring_t keyName = kKeyName;
    ozra::wstring_t makerProtectedKey = u"Software\\VeltaroLab\\protected";
    ozra::wstring_t protectedKey = makerProtectedKey + u"\\" + keyName;
    ozra::wstring_t productCode = u"ZMT";
    ozra::wstring_t metainfoModule = u"platform_metainfo.dll";
    ozra::wstring_t secondMetainfoModule = metainfoModule;
    ozra::wstring_t componentsProductListKey = u"Software\\VeltaroLab\\Components\\34\\Products\\";
    ozra::wstring_t versionText = u"11.0.0.0";
    ozra::wstring_t secondKeyName = kKeyName;
    ozra::wstring_t familyKeyName = u"QRN." + secondKeyName;
    ozra::wstring_t companyName = u"Veltaro Lab";
    ozra::wstring_t thirdKeyName = kKeyName;
    ozra::wstring_t protectedKeyInCapitals = u"VELTAROLAB\\PROTECTED";
    ozra::wstring_t productCodeWithVersion = u"ZMT11";
    ozra::wstring_t unnamed516;
    ozra::wstring_t fourthKeyName = kKeyName;
    ozra::wstring_t productId = u"6E1B7C52-93AD-4F08-B6D4-2C5A80E7F139";
    Program main = {u"qrn", u"qrn.exe"};
    Program secondMain = main;
    ozra::wstring_t unnamed740;
    Program userInterface = {u"qrnui", u"qrnui.exe"};
    ozra::wstring_t unnamed836;
    ozra::wstring_t unnamed868;
    Program thirdMain = main;
    Program fourthMain = main;
    ozra::wstring_t consoleExecutable = u"qrn.com";
    ozra::wstring_t secondProductId = u"C40F95D8-27E6-4A31-8B7C-F1D3692A5E04";
    ozra::wstring_t secondProductCode = productCode;
    ozra::wstring_t unnamed1124;
    uint32_t productIdWords[4] = {0x6e1b7c52, 0x4f0893ad, 0x5a2cd4b6, 0x39f1e780};
    uint32_t version[3] = {21, 17, 7};
};
static_assert(sizeof(ProductInfoRecord) == 1184);
static_assert(offsetof(ProductInfoRecord, protectedKey) == 132 && offsetof(ProductInfoRecord, familyKeyName) == 356);
static_assert(offsetof(ProductInfoRecord, productId) == 580 && offsetof(ProductInfoRecord, userInterface) == 772);
static_assert(offsetof(ProductInfoRecord, consoleExecutable) == 1028 &&
              offsetof(ProductInfoRecord, productIdWords) == 1156);

/// The signature of product_info.dll's export `GetProductVersionInfo2`.
using GetProductVersionInfo2Function = ozra::result_t(OZRA_CALL*)(ProductInfoRecord* record);

}  // namespace product
