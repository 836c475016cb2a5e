// The two searches of the utilities panel's page "&Pesquisas": whether a
// customer has rented a title already, and which titles have some traits.
#include "videorental/cnbalcao.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "pos/api/customerpick.h"
#include "shell/cfg.h"
#include "shell/components/registergrid.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace videorental::internal {

namespace {

// The keys of the search fields: Esc closes the panels, Enter in the code
// searches, Enter elsewhere moves on; F3 in the customer picks one.
class SearchKeys : public QObject {
public:
    // The parent owns the filter, so it lives as long as the panel whose methods the callback
    // calls. One instance serves several fields, and the callback gets the watched object to tell
    // them apart.
    SearchKeys(QObject* parent, std::function<void(QObject*, int)> onKey) : QObject(parent), onKey_(std::move(onKey)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The event type is checked before the cast below, because only key events may be read as
        // QKeyEvent. Qt sends the main Enter key as Key_Return and the keypad one as Key_Enter, so
        // both are accepted.
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k != Qt::Key_Escape && k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_F3)
            return QObject::eventFilter(watched, event);
        ui::runGuarded([&] { onKey_(watched, k); });
        // Returning true consumes the key, so the field itself never sees these four. Every other
        // key goes on to normal editing.
        return true;
    }

private:
    std::function<void(QObject*, int)> onKey_;
};

// A search value inside a like pattern, quoted.
QString likeValue(const QString& before, const QString& typed, const QString& after)
{
    // Only the typed text goes through likeText; the pattern signs are added around its result,
    // and quoting comes last so that it covers the finished pattern. With "%" on both sides, "mar"
    // becomes the quoted pattern %mar%.
    return db::quote(before + db::likeText(typed) + after);
}

} // namespace

// Builds both pages and connects their events. PgSubPesquisa must already hold the two named
// pages, and EdNomeClienteViuFilme must exist, since it is only placed here and not created. It is
// meant for a single call: another would create the widgets again and append to traitLabels_ a
// second time.
void TCnBalcao::installSearchPages()
{
    using namespace ui::layout;
    auto* viu = PgSubPesquisa->findChild<QWidget*>(u"PgViuFilme"_s);
    auto* procurar = PgSubPesquisa->findChild<QWidget*>(u"PgProcurarFilme"_s);

    // 1 - whether the customer has rented it.
    delete viu->layout();
    EdCodigoViuFilme = ui::edit(viu, u"EdCodigoViuFilme"_s, 140);
    BtProcurarViuFilme = ui::button(viu, u"BtProcurarViuFilme"_s, u"Procurar"_s);
    viuModel_ = new ui::QueryGridModel(this);
    // The model is bound to the member query viuFilme_ once. A search later reopens that same
    // query and calls reload(), so the columns need no new setup.
    viuModel_->bind(viuFilme_, {{.field = u"Descricao"_s, .title = u"Título"_s},
                                {.field = u"Codigo"_s, .title = u"Código"_s},
                                {.field = u"CodigoFornecedor"_s, .title = u"Código de Fábrica"_s},
                                {.field = u"InicioServico"_s, .title = u"Devolução Prevista"_s},
                                {.field = u"TerminoServico"_s, .title = u"Devolvido"_s}});
    DbgViuFilme = shell::browseGrid(viu, u"DbgViuFilme"_s, viuModel_, {220, 80, 110, 120, 90}, this);
    // A widget accepts no second layout while it still has one, which is why the old layout was
    // deleted above. Deleting a layout leaves its widgets alive, so EdNomeClienteViuFilme can be
    // placed again.
    Grid{ui::label(viu, u"LbNomeClienteViuFilme"_s, u"Nome do Cliente [ F3 ]"_s), EdNomeClienteViuFilme, br,
         ui::label(viu, u"LbCodigoViuFilme"_s, u"Código de Fábrica do Filme"_s), EdCodigoViuFilme, BtProcurarViuFilme, br,
         with(DbgViuFilme).span(3)}
        .attachTo(viu);
    connect(BtProcurarViuFilme, &QPushButton::clicked, this, ui::guarded([this] { BtProcurarViuFilmeClick(); }));

    // 2 - the titles of some traits.
    auto combo = [procurar](const char* name) {
        QComboBox* c = ui::combo(procurar, QString::fromLatin1(name));
        // Being editable, a combo also takes text that is not in its list, so part of a value can
        // be searched for.
        c->setEditable(true);
        return c;
    };
    BuscaTitulo = ui::edit(procurar, u"BuscaTitulo"_s);
    BuscaAtor = ui::edit(procurar, u"BuscaAtor"_s);
    BuscaMidia = ui::edit(procurar, u"BuscaMidia"_s, 90);
    BuscaIdioma = ui::edit(procurar, u"BuscaIdioma"_s, 90);
    BuscaDiretor = combo("BuscaDiretor");
    BuscaGenero = combo("BuscaGenero");
    BuscaTematica = combo("BuscaTematica");
    BuscaCategoria = combo("BuscaCategoria");
    BuscaGrupo = combo("BuscaGrupo");
    BtBuscaFilme = ui::button(procurar, u"BtBuscaFilme"_s, u"Procurar"_s);
    buscaModel_ = new ui::QueryGridModel(this);
    buscaModel_->bind(buscaFilme_, {{.field = u"Descricao"_s, .title = u"Título"_s},
                                    {.field = u"Codigo"_s, .title = u"Código"_s},
                                    {.field = u"Categoria"_s, .title = u"Categoria"_s}});
    DbgBuscaFilme = shell::browseGrid(procurar, u"DbgBuscaFilme"_s, buscaModel_, {220, 80, 90}, this);
    auto* traits = new QWidget(procurar);
    {
        auto* form = new QGridLayout(traits);
        form->setContentsMargins(0, 0, 0, 0);
        // Each pair holds a field of the estoque row and the caption shown beside it. As the
        // search selects every column, a further trait of that table needs only another pair here.
        const std::pair<const char*, QString> shown[] = {
            {"ESTOQUEEXTRA1", u"Diretor / Autor"_s}, {"estoqueextra2", u"Temática"_s}, {"idioma", u"Idioma"_s},
            {"legenda", u"Legenda"_s},                {"midia", u"Mídia"_s},            {"atores", u"Atores"_s},
            {"estoqueextra3", u"Produtora"_s},        {"LOCALIZACAO", u"Localização"_s}, {"GRUPO", u"Grupo"_s},
            {"Fornecedor", u"Distribuidora"_s},       {"pais", u"País"_s},              {"duracao", u"Duração"_s}};
        int row = 0;
        for (const auto& [field, caption] : shown) {
            form->addWidget(ui::label(traits, u"LbTraco"_s + QString::fromLatin1(field), caption), row, 0);
            QLabel* value = ui::label(traits, u"Traco"_s + QString::fromLatin1(field), QString());
            value->setMinimumWidth(140);
            // The row number advances only here, after caption and value have both used it: the
            // first pair takes cells (0,0) and (0,1), the next (1,0) and (1,1).
            form->addWidget(value, row++, 1);
            // The field name is kept with its label, so showTitleTraits can fill the labels
            // without knowing this list.
            traitLabels_.emplace_back(QString::fromLatin1(field), value);
        }
    }
    Grid{ui::label(procurar, u"LbBuscaTitulo"_s, u"Título"_s), BuscaTitulo, ui::label(procurar, u"LbBuscaAtor"_s, u"Atores"_s),
         BuscaAtor, br, ui::label(procurar, u"LbBuscaDiretor"_s, u"Diretor / Autor"_s), BuscaDiretor,
         ui::label(procurar, u"LbBuscaGenero"_s, u"Gênero"_s), BuscaGenero, br,
         ui::label(procurar, u"LbBuscaTematica"_s, u"Temática"_s), BuscaTematica, ui::label(procurar, u"LbBuscaMidia"_s, u"Midia"_s),
         BuscaMidia, br, ui::label(procurar, u"LbBuscaIdioma"_s, u"Idioma"_s), BuscaIdioma,
         ui::label(procurar, u"LbBuscaCategoria"_s, u"Categoria"_s), BuscaCategoria, br,
         ui::label(procurar, u"LbBuscaGrupo"_s, u"Grupo"_s), BuscaGrupo, BtBuscaFilme, br, with(DbgBuscaFilme).span(3),
         traits}
        .attachTo(procurar);
    connect(BtBuscaFilme, &QPushButton::clicked, this, ui::guarded([this] { BtBuscaFilmeClick(); }));
    // The selection model belongs to the model now set on the grid; giving the grid another model
    // would replace it and drop this connection. When no row is current, current.row() is -1,
    // which blanks the traits.
    connect(DbgBuscaFilme->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { showTitleTraits(current.row()); });
    // Connected after the widgets of the title page are built, because the handler uses them, and
    // the setCurrentWidget below may already trigger it if another page is showing.
    connect(PgSubPesquisa, &QTabWidget::currentChanged, this, ui::guarded([this] { PgSubPesquisaChange(); }));
    // The title search is the page shown first.
    PgSubPesquisa->setCurrentWidget(procurar);

    // The order of the tests matters: Esc and F3 are dealt with first, so the last two branches
    // see only Enter.
    auto* keys = new SearchKeys(this, [this](QObject* watched, int k) {
        if (k == Qt::Key_Escape) {
            SomePanel();
            DEntrada->setFocus();
        } else if (k == Qt::Key_F3) {
            // In any other field F3 does nothing, though the filter still consumes it.
            if (watched == EdNomeClienteViuFilme)
                EdNomeClienteViuFilmeKeyDown();
        } else if (watched == EdCodigoViuFilme) {
            BtProcurarViuFilmeClick();
        } else if (auto* w = qobject_cast<QWidget*>(watched)) {
            w->nextInFocusChain()->setFocus();
        }
    });
    // Only the input fields get the filter. Grids and buttons keep their own handling of Enter and
    // Esc.
    for (QWidget* w : std::initializer_list<QWidget*>{EdNomeClienteViuFilme, EdCodigoViuFilme, BuscaTitulo, BuscaAtor,
                                                       BuscaDiretor, BuscaGenero, BuscaTematica, BuscaMidia, BuscaIdioma,
                                                       BuscaCategoria, BuscaGrupo})
        w->installEventFilter(keys);
}

// Refills the five combos from their tables. Each is cleared first, so a repeated call does not
// double the entries, and a query that fails to open leaves only its own combo empty.
void TCnBalcao::fillSearchLists()
{
    // Each statement selects a single column, which is why the loop can read field(0) whatever the
    // column is called.
    const std::pair<QComboBox*, QString> lists[] = {
        {BuscaDiretor, u"select descricao from extra1 order by descricao"_s},
        {BuscaGenero, u"select descricao from subgrupo order by descricao"_s},
        {BuscaTematica, u"select descricao from extra2 order by descricao"_s},
        {BuscaGrupo, u"select descricao from grupo order by descricao"_s},
        {BuscaCategoria, u"select categoria from categoria order by categoria"_s}};
    for (const auto& [combo, sql] : lists) {
        combo->clear();
        db::Query q;
        if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, sql, false))
            for (q.first(); !q.eof(); q.next())
                combo->addItem(q.field(0).asString());
        // Qt may select the first item added to an empty combo. Without this reset, that entry
        // would count as a criterion in the next title search.
        combo->setCurrentIndex(-1);
    }
}

void TCnBalcao::EdNomeClienteViuFilmeKeyDown()
{
    // A lookup of who watched, not the sale's customer.
    const QString chosen =
        pos::pickCustomer(hub_, {.defaultCustomer = settings_.ClientePadrao, .parent = this, .caller = u"Cinelar"_s}).name;
    // An empty name means there is nothing to take over, so the text already in the field stays.
    // The focus moves on to the code in either case.
    if (!chosen.isEmpty())
        EdNomeClienteViuFilme->setText(chosen);
    EdCodigoViuFilme->setFocus();
}

// Lists the rentals of one customer, newest first. The name is required and compared with "=", so
// part of a name does not match as it would in the title search. The code is optional: left empty,
// all the customer's titles are listed.
void TCnBalcao::BtProcurarViuFilmeClick()
{
    const QString customer = EdNomeClienteViuFilme->text();
    if (customer.isEmpty()) {
        ui::ShowMessageBox(nick(u", Necessário Colocar o Nome Exato do Cliente !!!"_s), u"Atenção"_s, u"OK"_s, 0,
                           ui::clYellow);
        EdNomeClienteViuFilme->setFocus();
        return;
    }
    const QString code = EdCodigoViuFilme->text();
    // The grid's fields come from osdet.*; os is joined through numero because the customer's name
    // is on that side.
    QString sql = u"select osdet.*, os.cliente from osdet join os on os.numero=osdet.numero where os.cliente="_s
                  + db::quote(customer);
    if (!code.isEmpty())
        sql += u" and osdet.codigofornecedor="_s + db::quote(code);
    sql += u" order by osdet.data desc"_s;
    hub_.sql().OpenQueryRetrying(viuFilme_, hub_.ZivaraRede, sql, false);
    // The model shows the query's rows, so it is reloaded only after the query has been reopened.
    viuModel_->reload();
    shell::ColorGridTitles(DbgViuFilme, ui::clNavy, ui::clWhite, 0);
    DbgViuFilme->setFocus();
}

// Resets the title search whenever its page comes to the front. The other page keeps its last
// customer, code and result.
void TCnBalcao::PgSubPesquisaChange()
{
    if (PgSubPesquisa->currentWidget()->objectName() != u"PgProcurarFilme"_s)
        return;
    for (QLineEdit* e : {BuscaTitulo, BuscaAtor, BuscaMidia, BuscaIdioma})
        e->clear();
    // The search reads currentText(), which in an editable combo is the text in its edit field, so
    // that text is emptied along with the selection.
    for (QComboBox* c : {BuscaDiretor, BuscaGenero, BuscaTematica, BuscaCategoria, BuscaGrupo}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    // "limit 0,0" returns no rows but still opens the query with the columns of Estoque, so the
    // grid is emptied while its query stays usable.
    hub_.sql().OpenQueryRetrying(buscaFilme_, hub_.ZivaraRede, u"select * from Estoque limit 0,0"_s, false);
    buscaModel_->reload();
    showTitleTraits(-1);
    shell::ColorGridTitles(DbgBuscaFilme, ui::clNavy, ui::clWhite, 0);
    BuscaTitulo->setFocus();
}

// Turns each filled field into one "like" condition and joins them with "and", so a title must
// meet them all. The title is matched against TituloOriginal, while the grid shows and sorts by
// Descricao.
void TCnBalcao::BtBuscaFilmeClick()
{
    // The flag decides whether the text may occur anywhere or must begin the value. "mar" as title
    // gives TituloOriginal like %mar%, while "Dra" as genre gives SubGrupo like Dra%.
    const std::tuple<QString, QString, bool> criteria[] = {
        {BuscaTitulo->text(), u"TituloOriginal"_s, true},     {BuscaAtor->text(), u"Atores"_s, true},
        {BuscaDiretor->currentText(), u"EstoqueExtra1"_s, true}, {BuscaGenero->currentText(), u"SubGrupo"_s, false},
        {BuscaTematica->currentText(), u"EstoqueExtra2"_s, false}, {BuscaMidia->text(), u"Midia"_s, false},
        {BuscaIdioma->text(), u"Idioma"_s, false},             {BuscaCategoria->currentText(), u"Categoria"_s, false},
        {BuscaGrupo->currentText(), u"Grupo"_s, false}};
    QStringList conditions;
    for (const auto& [typed, column, contains] : criteria)
        if (!typed.isEmpty())
            conditions << column + u" like "_s + likeValue(contains ? u"%"_s : QString(), typed, u"%"_s);
    // With no condition the statement below would have an empty "where" and be invalid SQL, so the
    // search stops here and the old result stays in the grid.
    if (conditions.isEmpty()) {
        ui::ShowMessageBox(nick(u", Você não Especificou nada para Filtrar Verifique !!!"_s), u"Atenção"_s, u"OK"_s, 0,
                           ui::clYellow);
        BuscaTitulo->setFocus();
        return;
    }
    hub_.sql().OpenQueryRetrying(buscaFilme_, hub_.ZivaraRede,
                                 u"select * from estoque where "_s + conditions.join(u" and "_s) + u" order by descricao"_s,
                                 false);
    buscaModel_->reload();
    shell::ColorGridTitles(DbgBuscaFilme, ui::clNavy, ui::clWhite, 0);
    DbgBuscaFilme->setFocus();
    if (buscaModel_->rowCount() > 0)
        DbgBuscaFilme->setCurrentIndex(buscaModel_->index(0, 0));
    // Called directly too, so that an empty result blanks the labels even if the grid reports no
    // change of its current row.
    showTitleTraits(buscaModel_->rowCount() > 0 ? 0 : -1);
}

// Shows the traits of one grid row, or blanks them for a negative row.
void TCnBalcao::showTitleTraits(int row)
{
    // Grid rows count from 0 and moveTo from 1, so row 0 becomes moveTo(1). The tests run from
    // left to right, so a negative row or a closed query is never moved. The cursor moved is that
    // of buscaFilme_, the query the grid itself is bound to.
    const bool on = row >= 0 && buscaFilme_.isOpen() && buscaFilme_.moveTo(row + 1);
    // Every label is written on each call, so no trait of the previous title remains.
    for (const auto& [field, label] : traitLabels_)
        label->setText(on ? buscaFilme_.fieldByName(field).asString() : QString());
}

} // namespace videorental::internal
