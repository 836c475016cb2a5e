// The help window's listings: every topic of the module, the topic in
// focus, the module's summary and the index of titles, through the generic
// portrait listing and its preview.
#include "comms/helpzivara.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "printing/printing_api.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"

namespace comms::internal {

using namespace Qt::StringLiterals;

namespace {

// Pixels of the listing's layout as millimetres.
constexpr double kUnit = 25.4 / 96.0;

// Fills the three headings a listing form carries. The third is cleared explicitly, and the logo
// is set only when the setting names a file.
void titles(shell::HubContext& hub, printing::TGenerico01& form, const QString& second)
{
    form.TituloPrincipal = u"Help Zivara ® - www.zivara.com.br"_s;
    form.TituloSecundario = second;
    form.TituloTerciario.clear();
    const QString logo = shell::cfg::text(hub.settings, shell::cfg::LogoEmpresa);
    if (!logo.isEmpty())
        form.Imagem = QImage(logo);
}

// The brackets matter: callers append further conditions with "and", which binds tighter than "or"
// in SQL.
QString modules(const QString& module)
{
    return u"(Modulo="_s + db::quote(module) + u" or Modulo='GERAL')"_s;
}

} // namespace

// Shared by the three topic listings. The query has to supply topico, data and descricao, since
// the columns and the text below each row are bound to those names. Nothing is previewed when the
// query does not open.
void THelpZivara::printTopics(const QString& sql, const QString& secondTitle)
{
    db::Query rows(&hub_.ZivaraRede);
    if (!hub_.sql().OpenQueryRetrying(rows, hub_.ZivaraRede, sql, false))
        return;
    auto form = std::make_shared<printing::TGenerico01>(hub_);
    titles(hub_, *form, secondTitle);
    // Layout pixels become millimetres: 620 gives about 164 mm and the date's 100 about 26.5 mm,
    // so the row takes some 190 mm of the portrait width.
    form->Lb[0] = {u"Tópico"_s, 0, 620 * kUnit};
    form->Db[0].field = form->Db[0].hint = u"topico"_s;
    form->Lb[1] = {u"Data Tópico"_s, 0, 100 * kUnit};
    form->Db[1].field = form->Db[1].hint = u"data"_s;
    form->Db[1].align = report::Align::Center;
    // The topic's text under its row, as written.
    form->MbRich = u"descricao"_s;
    rows.first();
    printing::PreVisualizaNovo(this, form->PrGenerico(rows), u"V"_s, {}, u"N"_s, nullptr, &hub_);
}

void THelpZivara::TodosTopicosClick()
{
    printTopics(u"select * from dicas where "_s + modules(module_) + u" and Topico<>'' order by Topico"_s,
                u"Tópicos do Módulo - "_s + shell::cfg::get(hub_.settings, shell::cfg::NomeModulo));
}

// Prints by title rather than by row, so topics with the same title in this module and in GERAL
// all come out.
void THelpZivara::ImprimirClick()
{
    printTopics(u"select * from dicas where "_s + modules(module_) + u" and Topico="_s + db::quote(currentTitle())
                    + u" order by Topico"_s,
                u"Tópicos do Módulo - "_s + shell::cfg::get(hub_.settings, shell::cfg::NomeModulo));
}

// Takes only the module's own rows marked RESUMO in Master; unlike the other listings, GERAL is
// not read here.
void THelpZivara::ResumoModuloClick()
{
    printTopics(u"select * from dicas where Modulo="_s + db::quote(module_) + u" and Master='RESUMO'"_s,
                u"Tópicos do Módulo - "_s + shell::cfg::get(hub_.settings, shell::cfg::NomeModulo));
}

// The work table is emptied first, otherwise titles from an earlier index would be listed again.
void THelpZivara::IndiceClick()
{
    // The titles two a line in the work table, then listed from it.
    hub_.sql().ClearWorkTable(u"impresso"_s, u"Tmp"_s);
    db::Query titlesRead(&hub_.ZivaraRede);
    hub_.sql().OpenQueryRetrying(titlesRead, hub_.ZivaraRede,
                                 u"select Topico from dicas where "_s + modules(module_) + u" and Topico<>'' order by Topico"_s,
                                 false);
    QStringList all;
    for (titlesRead.first(); !titlesRead.eof(); titlesRead.next())
        all << titlesRead.textOf(u"Topico"_s);
    // Steps by two; value() yields an empty string past the end, so an odd count still works. Five
    // titles make the rows (1,2), (3,4) and (5, empty).
    for (qsizetype i = 0; i < all.size(); i += 2)
        hub_.sql().ExecTmpSql(u"insert into impresso (campo1,campo2) VALUES ("_s + db::quote(all.at(i)) + u","_s
                              + db::quote(all.value(i + 1)) + u")"_s);
    // Titles were inserted in sorted pairs, so ordering by the first column keeps the index
    // reading left to right, then down.
    db::Query rows(&hub_.Tmp);
    if (!hub_.sql().OpenQueryRetrying(rows, hub_.Tmp, u"select * from impresso order by Campo1"_s, false))
        return;
    auto form = std::make_shared<printing::TGenerico01>(hub_);
    titles(hub_, *form, u"Índice dos Tópicos - "_s + module_);
    // Two equal columns of 330 pixels, about 87 mm each.
    form->Lb[0] = {u"Tópicos"_s, 0, 330 * kUnit};
    form->Db[0].field = form->Db[0].hint = u"Campo1"_s;
    form->Lb[1] = {u"Tópicos"_s, 0, 330 * kUnit};
    form->Db[1].field = form->Db[1].hint = u"Campo2"_s;
    rows.first();
    printing::PreVisualizaNovo(this, form->PrGenerico(rows), u"V"_s, {}, u"N"_s, nullptr, &hub_);
}

} // namespace comms::internal
