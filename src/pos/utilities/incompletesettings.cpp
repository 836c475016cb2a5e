/*
 * Warns about counter settings that are blank or still hold sample texts.
 * tellIncompleteCounterSettings gathers the till number, the company heading and, for a fiscal
 * coupon, its footer lines, pairing the texts with the place where the user can edit them.
 * tellIncompleteSettings then shows up to two messages, one for the till and one for the sample
 * texts. The warnings change no setting and return no result, so the caller carries on either way.
 */
#include "pos/api/incompletesettings.h"
#include "pos/common/counterhelpers.h"
#include "platform/ui/messagebox.h"
#include "shell/cfg.h"
#include <QStringList>

namespace pos {

using namespace Qt::StringLiterals;

namespace {
const QString kCaption = u"Configuração Incompleta"_s;
}

// The text is trimmed and lowercased first, so new patterns must be in lower case. Three are
// prefixes and one must match the whole text: "Configure aqui" counts as a sample, while
// "Configure" alone does not, as the prefix ends in a space. Empty text is no sample.
bool isSampleSettingText(const QString& text)
{
    const QString t = text.trimmed().toLower();
    return t.startsWith(u"configure "_s) || t.startsWith(u"mensagem promocional"_s) || t == u"nome completo de sua empresa"_s
           || t.startsWith(u"endereço empresa "_s);
}

void tellIncompleteSettings(const shell::HubContext& hub, const CounterSettingsCheck& check)
{
    // An empty tillWhere switches this check off; a till number made only of spaces counts as
    // blank.
    if (!check.tillWhere.isEmpty() && check.till.trimmed().isEmpty())
        ui::ShowMessageBox(internal::nick(hub, u", o Número do Caixa está em branco: as vendas e o Saldo Inicial ficariam sem Caixa. "_s
                                               u"Entre na Configuração, "_s
                                               + check.tillWhere + u" e informe o número deste Caixa !!!"_s),
                           kCaption, u"OK"_s);
    // Collected first so that one message names them all, as in "[text] em place; [text] em
    // place".
    QStringList found;
    for (const SettingPlace& s : check.printed)
        if (isSampleSettingText(s.text))
            found << u"["_s + s.text.trimmed() + u"] em "_s + s.where;
    if (!found.isEmpty())
        ui::ShowMessageBox(internal::nick(hub, u", os recibos e cupons deste Caixa sairiam com textos de exemplo da Configuração: "_s
                                               + found.join(u"; "_s)
                                               + u". Entre na Configuração e escreva nesses campos os dados da sua Empresa "_s
                                                 u"(ou apague-os) !!!"_s),
                           kCaption, u"OK"_s);
}

void tellIncompleteCounterSettings(const shell::HubContext& hub, const QString& till,
                                   const OpeningSettingsPlaces& places, bool fiscalCoupon)
{
    // Only the places named to the user depend on MultiEmpresa: the two address texts stay in the
    // same order, but the descriptions of where to edit them are swapped.
    const bool several = shell::cfg::get(hub.settings, shell::cfg::MultiEmpresa);
    CounterSettingsCheck check{
        .till = till,
        .tillWhere = places.till,
        .printed = companyHeading(hub, places.name, several ? places.address : places.message,
                                  several ? places.message : places.address)};
    // The loop keeps the returned temporary list alive, so its lines can be moved out instead of
    // copied.
    if (fiscalCoupon)
        for (SettingPlace& line : couponFooterLines(hub))
            check.printed.push_back(std::move(line));
    tellIncompleteSettings(hub, check);
}

std::vector<SettingPlace> couponFooterLines(const shell::HubContext& hub)
{
    const QString field = u"página \"Impressora Fiscal\", campo \"Mensagens para Rodapé do Cupom Fiscal\""_s;
    return {{shell::cfg::text(hub.settings, shell::cfg::Fiscal01), field},
            {shell::cfg::text(hub.settings, shell::cfg::Fiscal02), field + u" (2ª linha)"_s},
            {shell::cfg::text(hub.settings, shell::cfg::Fiscal03), field + u" (3ª linha)"_s}};
}

// The places must be passed in the order of the texts: company name, first address line, second
// address line.
std::vector<SettingPlace> companyHeading(const shell::HubContext& hub, const QString& nameWhere,
                                         const QString& line1Where, const QString& line2Where)
{
    return {{shell::cfg::text(hub.settings, shell::cfg::NomeEmpresa), nameWhere},
            {shell::cfg::text(hub.settings, shell::cfg::EnderecoEmpresa1), line1Where},
            {shell::cfg::text(hub.settings, shell::cfg::EnderecoEmpresa2), line2Where}};
}

} // namespace pos
