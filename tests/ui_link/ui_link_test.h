#pragma once

#include "product/ui_link/remote_client.h"
#include "tessel/serializer.h"
#include "tests/support/task_test.h"

namespace test {

class UiLinkTest : public TaskTest {
protected:
    using Client = ozra::intrusive_ptr<product::IRemoteTesselClient>;

    template <class I>
    ozra::intrusive_ptr<I> Factory() {
        return Create<I>(product::clsid::kRemoteTesselClientFactory);
    }
    Client NewUiClient() {
        Client client;
        OZRA_CHECK_RESULT(Factory<product::IUiSessionTmFacadeFactory>()->CreateUiTmFacadeForSession(client.Ref()));
        return client;
    }
    Client NewOwnClient() {
        Client client;
        OZRA_CHECK_RESULT(Factory<product::IOwnProcessTmFacadeFactory>()->CreateOwnProcessTmFacade(client.Ref()));
        return client;
    }
    /// Of the one client or receiver that is alive.
    TesselObject* OwnObject() { return tessel_.objects().LiveObjects().at(0); }

    static ozra::bytes_t ToBlob(const cSerObj& record) {
        ozra::bytes_t blob;
        OZRA_CHECK_RESULT(TesselSerializer::PutToBlobT(nullptr, record, &blob));
        return blob;
    }
    template <class T>
    static T FromBlob(const ozra::bytes_t& blob) {
        T record;
        OZRA_CHECK_RESULT(TesselSerializer::GetFromBlob(nullptr, record, blob));
        return record;
    }
};

}  // namespace test
