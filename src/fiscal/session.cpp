// The fiscal session of a run: the shared state, the built-in front and
// the configured model's driver.
#include "fiscal/bema2.h"
#include "fiscal/mp20.h"
#include "fiscal/daruma.h"
#include "fiscal/elgin.h"
#include "fiscal/elgintermica.h"
#include "fiscal/epsontermica.h"
#include "fiscal/schalter.h"
#include "fiscal/urano.h"
#include "fiscal/uranotermica.h"
#include "fiscal/models.h"
#include "fiscal/sweda.h"
#include "fiscal/fiscal_api.h"
#include "fiscal/grfiscal.h"
#include "fiscal/yanco.h"
#include "platform/db/query.h"
#include "platform/devices/ecf/engine.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <algorithm>
#include <functional>
#include "shell/cfg.h"

namespace fiscal {

using namespace Qt::StringLiterals;

namespace {

// The list is built on the first call and shared afterwards. Names are compared whole and
// case-sensitively, so a model counts only when it is spelled as it is here.
const QStringList& bematechLibraryModels()
{
    static const QStringList models{u"Bematech - MP2000 TH FI"_s, u"Yanco 8000"_s,
                                    u"Bematech - MP2100 TH FI"_s, u"Bematech - MP3000 TH FI"_s,
                                    u"Bematech - MP4000 TH FI"_s, u"Bematech - MP6000 TH FI"_s,
                                    u"Bematech - MP20-FI"_s,      u"Bematech - MP25-FI 2"_s,
                                    u"Bematech - MP20-FI 2"_s};
    return models;
}

// The front the drivers call until the fiscal front takes its place: the
// port needs no opening, the identity and clock check passes, the payments
// and the printer's data are read.
class BuiltInFront : public FiscalFront {
public:
    // Only references are kept, because the session hands itself over while its own constructor is
    // still running; nothing of the session may be used at this point.
    BuiltInFront(shell::HubContext& hub, FiscalSession& session) : hub_(hub), session_(session) {}
    bool AbrePortaFiscal(const QString&) override { return true; }
    bool VerificaImpressoraFiscal() override { return true; }
    void PegaPagamentos() override { fiscal::PegaPagamentos(hub_, session_.state); }
    // Family 03 returns the driver's answer by name as it comes. Family 25 first looks the name up
    // with darumaItem to get an index and a size, then passes the raw reply through
    // darumaTreatment. The result is true even when nothing was read, so an empty value is the
    // caller's only sign of an unknown name, a missing driver or another family.
    bool LeInformacaoFiscal(const QString& name, QString& value) override
    {
        value.clear();
        internal::DarumaItem item;
        if (session_.state.familyCode == u"03"_s && session_.driver())
            value = session_.driver()->information(name);
        else if (session_.state.familyCode == u"25"_s && session_.driver() && internal::darumaItem(name, item))
            value = internal::darumaTreatment(name, session_.driver()->informationItem(item.index, item.size));
        return true;
    }

private:
    shell::HubContext& hub_;
    FiscalSession& session_;
};

} // namespace

bool IsBematechLibraryModel(const QString& model) { return bematechLibraryModels().contains(model); }

bool CouponClose::namesAForm() const
{
    // An empty list, or one holding nothing but empty strings, names no form; a string of blanks
    // still counts as one.
    return std::any_of(forms.begin(), forms.end(), [](const QString& f) { return !f.isEmpty(); });
}

// Sets the surcharge off against the discount so that at most one of them stays positive. A
// surcharge of 5.00 with a discount of 2.00 becomes a surcharge of 3.00 and no discount.
CouponClose CouponClose::netted() const
{
    CouponClose c = *this;
    // With no surcharge there is nothing to set off, and the discount and its percentage stay as
    // given.
    if (surchargeValue <= 0)
        return c;
    // In cents, so that the difference is the order's to the cent.
    const qint64 net = qRound64(surchargeValue * 100) - qRound64(std::max(discountValue, 0.0) * 100);
    if (net >= 0) {
        c.surchargeValue = double(net) / 100;
        c.discountValue = c.discountPercent = 0;
    } else {
        // The discount is the larger one here. A surcharge of 1.00 against a discount of 3.00 at 6
        // percent leaves a discount of 2.00, and the percentage shrinks in the same proportion: 6
        // * 2.00 / 3.00 = 4.
        c.surchargeValue = 0;
        c.discountValue = double(-net) / 100;
        c.discountPercent = discountValue > 0 ? discountPercent * c.discountValue / discountValue : 0;
    }
    return c;
}

void FiscalState::loadConfiguration(const shell::HubContext& hub)
{
    // Fills the state from the settings of the hub. The family code and the file prefix are not
    // touched here, because they follow from the model and createDriver sets them.
    model = shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal);
    SerieFiscal = shell::cfg::text(hub.settings, shell::cfg::identificacaofiscal).trimmed();
    PortaFiscalNome = shell::cfg::text(hub.settings, shell::cfg::PortaEcf);
    Fiscal01 = shell::cfg::text(hub.settings, shell::cfg::Fiscal01);
    Fiscal02 = shell::cfg::text(hub.settings, shell::cfg::Fiscal02);
    Fiscal03 = shell::cfg::text(hub.settings, shell::cfg::Fiscal03);
    MensagemCupom4.clear();
    FormaPagamentoTroca = shell::cfg::text(hub.settings, shell::cfg::FormaPagamentoTroca);
    ForneceTroco = shell::cfg::isOn(hub, shell::cfg::localOption::ForneceTroco);
    UseCodigoFabricante = shell::cfg::isOn(hub, shell::cfg::localOption::UseCodigoFabricante);
}

// The twelve columns go by position into ValoresPagamento, Pagamento1 to index 0 and Pagamento12
// to index 11. When the query fails or finds no row, the values already in the state stay as they
// are.
void PegaPagamentos(shell::HubContext& hub, FiscalState& state)
{
    db::Query q;
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraLocal,
                                     u"select Pagamento1,Pagamento2,Pagamento3,Pagamento4,pagamento5,pagamento6,Pagamento7,"
                                     u"Pagamento8,Pagamento9,Pagamento10,Pagamento11,Pagamento12 from cfbalcao limit 0,1"_s,
                                     false) ||
        q.isEmpty())
        return;
    for (int i = 0; i < 12; ++i)
        state.ValoresPagamento[size_t(i)] = shell::ParseFloatText(q.field(i).asString());
}

FiscalSession::FiscalSession(shell::HubContext& hub, std::unique_ptr<FiscalFront> front)
    : hub_(hub), ownFront_(std::move(front))
{
    // A null front means the caller has none of its own, so the built-in one is made and owned by
    // the session.
    if (!ownFront_)
        ownFront_ = std::make_unique<BuiltInFront>(hub, *this);
    // This has to come before createDriver, which dereferences front_ to hand it to the driver.
    front_ = ownFront_.get();
    state.loadConfiguration(hub);
    createDriver(state.model);
}

// The front is borrowed here, not owned, so it must outlive the session. Without createNow the
// state already names the configured model, but there is no driver until createDriver is called.
FiscalSession::FiscalSession(shell::HubContext& hub, FiscalFront& front, bool createNow)
    : hub_(hub), front_(&front)
{
    state.loadConfiguration(hub);
    if (createNow)
        createDriver(state.model);
}

FiscalSession::~FiscalSession() = default;

// Replaces the driver by the one for the model and returns false when the name is not known. After
// a failure the session has no driver, an empty family code and an empty file prefix, but the
// state does hold the new model name.
bool FiscalSession::createDriver(const QString& model)
{
    // The old driver goes first, as it was given references to the state that is about to change.
    driver_.reset();
    state.model = model;
    state.familyCode.clear();
    state.filePrefix.clear();
    // In each branch the family code and prefix are set before the driver is built, so its
    // constructor already finds them in the state.
    if (model == u"Daruma FS345"_s || model == u"Daruma FS600"_s) {
        state.familyCode = u"25"_s;
        state.filePrefix = u"080805"_s;
        ecf::simulator().setConfiguredModel(model);
        driver_ = std::make_unique<internal::TDarumaImp>(hub_, state, *front_);
        return true;
    }
    if (internal::inList(model, QLatin1String(internal::kSwedaList))) {
        state.familyCode = u"07"_s;
        state.filePrefix = u"sweda"_s;
        ecf::simulator().setConfiguredModel(model);
        driver_ = std::make_unique<internal::TSwedaTermicaImp>(hub_, state, *front_);
        return true;
    }
    // The other makers' models: one driver each, no family code.
    const std::pair<const char*, std::function<std::unique_ptr<FiscalDriver>()>> others[] = {
        {"Epson TM-T81FII", [&] { return std::make_unique<internal::TEpsonTermicaImp>(hub_, state, *front_); }},
        {"Elgin FIT", [&] { return std::make_unique<internal::TElginTermicaImp>(hub_, state, *front_); }},
        {"Elgin ECF IF 500 1E", [&] { return std::make_unique<internal::TElginImp>(hub_, state, *front_); }},
        // The Mecaf speaks the IF 500's library.
        {"Mecaf", [&] { return std::make_unique<internal::TElginImp>(hub_, state, *front_); }},
        {"Schalter 5SFI 1E", [&] { return std::make_unique<internal::TSchalterImp>(hub_, state, *front_); }},
        {"Urano 1EFC", [&] { return std::make_unique<internal::TUranoImp>(hub_, state, *front_); }},
        {"Urano FIT", [&] { return std::make_unique<internal::TUranoTermicaImp>(hub_, state, *front_); }},
    };
    // The makers are called only for the matching name, so no other driver is built. The lambdas
    // capture by reference and do not outlive this call.
    for (const auto& [name, make] : others)
        if (model == QLatin1String(name)) {
            ecf::simulator().setConfiguredModel(model);
            driver_ = make();
            return true;
        }
    if (!IsBematechLibraryModel(model))
        return false;
    state.familyCode = u"03"_s;
    state.filePrefix = u"bemate"_s;
    ecf::simulator().setConfiguredModel(model);
    // The two MP20 names differ only by the final 2 and lead to different drivers, so whole names
    // are compared. The rest of the list, Yanco 8000 and the thermal models included, shares one
    // driver.
    if (model == u"Bematech - MP20-FI 2"_s)
        driver_ = std::make_unique<internal::TBema2Imp>(hub_, state, *front_);
    else if (model == u"Bematech - MP20-FI"_s)
        driver_ = std::make_unique<internal::TMp20Imp>(hub_, state, *front_);
    else
        driver_ = std::make_unique<internal::TYancoImp>(hub_, state, *front_);
    return true;
}

} // namespace fiscal
