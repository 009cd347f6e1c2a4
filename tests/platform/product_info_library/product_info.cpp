#include "product/product_info_record.h"

namespace {

ozra::result_t answer = ozra::sOk;

}  // namespace

/// Has each later call answer `result` instead of its record, while `result` is a failure.
extern "C" __declspec(dllexport) void OZRA_CALL AnswerWith(ozra::result_t result) {
    answer = result;
}

extern "C" __declspec(dllexport) ozra::result_t OZRA_CALL GetProductVersionInfo2(product::ProductInfoRecord* record) {
    if (ozra::Failed(answer)) {
        return answer;
    }
    if (record->size != sizeof(*record)) {
        return ozra::eInvalidSize;
    }
    record->productName = u"The installed product";
    return ozra::sOk;
}
