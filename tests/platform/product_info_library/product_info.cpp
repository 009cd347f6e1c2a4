#include "product/product_info_record.h"

extern "C" __declspec(dllexport) ozra::result_t OZRA_CALL GetProductVersionInfo2(product::ProductInfoRecord* record) {
    if (record->size != sizeof(*record)) {
        return ozra::eInvalidSize;
    }
    record->productName = u"The installed product";
    return ozra::sOk;
}
