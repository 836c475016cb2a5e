// Opening an entry on the lookup-table screen: the screen set back to its
// general state, the entry's table, title, offers and pages set up, the
// screen sized and placed.
#include "lookup/screen/tabelasadmin.h"
#include "shell/components/registerscreen.h"
#include "platform/ui/screenfit.h"
#include "lookup/lookupdefs.h"
#include "lookup/screen/entries.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/components/registerframe.h"
#include "shell/components/windowhelpers.h"
#include "platform/ui/form.h"
#include "shell/hub/context.h"
#include "shell/hub/clock.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/rights.h"
#include "shell/hub/schemaengine.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/hub/panels.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "platform/ui/querygridmodel.h"
#include "shell/cfg.h"
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QFile>
#include <QComboBox>
#include <QGridLayout>
#include <QTextEdit>
#include <QTextBrowser>
#include <QListWidget>

namespace lookup::internal {

namespace {

// Returns 0 when no page is visible as well as when the first one is, so the result alone does not
// tell a caller that a page is showing.
int firstVisibleTab(const QTabWidget* pages)
{
    for (int i = 0; i < pages->count(); ++i)
        if (pages->isTabVisible(i))
            return i;
    return 0;
}

} // namespace
// Brings the screen back to a neutral state between two entries. What an entry switches on
// selectively is hidden, emptied or unbound here, so runEntry() mostly has only to switch things
// on. A control or field that a new flag sets needs its reset here too, or it stays on for the
// next entry.
void TTabelasAdmin::Geral()
{
    filtroTabela_.clear();
    // The 41 slots hold four rows of field names starting at 0, 11, 21 and 31, so the first row
    // has eleven places and the other three ten each.
    camposComplementares_ = QStringList(41, QString());
    labels_.clear();
    for (int i = 0; i < Pg->count(); ++i)
        Pg->setTabVisible(i, false);
    Pg->hide();
    for (int i = 0; i < 4; ++i) {
        memoFields_[i].clear();
        DbMemo[i]->setToolTip(QString());
    }
    for (int i = 0; i < 2; ++i) {
        richField_[i].clear();
        DBRich[i]->setToolTip(QString());
    }
    // The picture pages.
    groupIcons_ = false;
    imageField_.clear();
    PnImagemCaminho->hide();
    DbNomeImagem->clear();
    ImLogo->show();
    AdicionarImagem->show();
    LimparImagem->show();
    ImFotoProduto->hide();
    // The complementary page.
    for (int r = 0; r < 4; ++r)
        Pn[r]->hide();
    // Some positions of the label array hold no control, so null ones are skipped. The field name
    // kept as a property is emptied too, so that a reused pair does not stay tied to a field of
    // the previous table.
    for (int i = 0; i < 40; ++i) {
        if (!Lb[i])
            continue;
        Lb[i]->hide();
        Lb[i]->setProperty("field", QString());
        Db[i]->hide();
        Db[i]->setProperty("field", QString());
    }
    dockPg(false, 0);
    restorePageOrder();
    CbTipoListagem->clear();
    PnImprimir->hide();
    for (int i = 0; i < PgFiltro->count(); ++i)
        PgFiltro->setTabVisible(i, false);
    DsQuery->load(*std::make_unique<db::Query>());
    pickLists_.clear();
    Grid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    Grid1->setToolTip(QString());
    gridDoubleClick_ = nullptr;
    Limpar->hide();
    for (QToolButton* b : {BtGeraNumero, BtCaptura, BtClonar, Filtro, BtDurediv, Bloqueio, Desbloqueio})
        b->hide();
    // Only the enabled state is reset here. The visibility of Incluir, Excluir and Imprimir stays
    // as the last entry left it, which is what the offer word "=" relies on.
    for (QToolButton* b : {Alterar, Gravar, Incluir, Excluir, Imprimir})
        b->setEnabled(false);
    // Entries for users and read-only histories hide Gravar or disable Cancelar, so both are
    // restored here. DefineTabela() later enables Gravar only if it is not hidden.
    Gravar->show();
    Cancelar->setEnabled(true);
    Refresh->show();
    PnFiltroBordero->hide();
    if (PNSaldo)
        PNSaldo->hide();
    // An edit or insert still pending on the previous table is dropped while the pointer to it is
    // still held; after the next two statements the screen no longer knows that dataset.
    if (tabelaAtual_ && tabelaAtual_->state() != db::DatasetState::Browse && tabelaAtual_->isOpen())
        tabelaAtual_->cancel();
    tabelaAtual_ = nullptr;
    register_->setData(0, nullptr);
    // The dataset of DsGeral and the bank, balance and account datasets are closed.
    for (const char* name : {"Banco", "Saldo", "Conta"})
        if (db::Query* d = tabela_->findDataset(QLatin1String(name)))
            d->close();
    model_->reload();
}

// Tests the three fixed words first and takes other text as a right key. The word "=" has no case
// here and would be looked up as a right, so callers must sort it out before calling, as
// runEntry() does.
bool TTabelasAdmin::offer(const char* rule) const
{
    const QString r = QString::fromUtf8(rule);
    if (r == QLatin1String(kEveryone))
        return true;
    if (r == QLatin1String(kNobody))
        return false;
    if (r == QLatin1String(kSupervisor))
        return shell::cfg::text(hub_.settings, shell::cfg::TipoUsuario) == QLatin1String("SUPERVISOR");
    return hub_.rights().UserHasRight(r);
}

// False means only that the entry is unknown, and the screen is then untouched. For a modal entry
// the call returns after the window has been closed, because the opening runs through to exec().
bool TTabelasAdmin::Editar(const QString& entry, const QString& parameter)
{
    const EntryDef* def = entryDef(entry);
    if (!def)
        return false;
    runEntry(*def, parameter);
    return true;
}

// Turns a definition into screen state in a fixed order: right check, reset, offers, pages, query
// and title, then the steps kept for later. DefineTabela() comes last because it reads what was
// set here, such as button visibility, memoFields_, richField_ and nomeTabela_.
void TTabelasAdmin::runEntry(const EntryDef& def, const QString& parameter)
{
    const QString nick = shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario);
    // The right is checked before Geral(), so the refusal is shown while the previous table and
    // its pending edit are still untouched.
    if ((def.flags & ef::SetorRight) && !hub_.rights().UserHasRight(QStringLiteral("tabelassetorver"))) {
        ui::ShowMessageBox(nick + QStringLiteral(", você não tem direito a ver a tabela de Setor, fale com seu SUPERVISOR !!!"),
                           QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
        close();
        ui::quietAbort();
    }
    Geral();
    // The central tables are edited only in the maker's own edition; the
    // shops' installations read and print them.
    const bool editable = !(def.flags & ef::InHouse)
        || shell::cfg::text(hub_.settings, shell::cfg::NomeModulo).compare(QLatin1String(kInHouseModule), Qt::CaseInsensitive) == 0;
    QToolButton* shown[3] = {Excluir, Incluir, Imprimir};
    // Imprimir, at index 2, is exempt from the in-house restriction, so a central table can still
    // be printed elsewhere if its own offer allows it. With "=" the button keeps its present
    // visibility.
    for (int i = 0; i < 3; ++i)
        if (QString::fromUtf8(def.offers[i]) != QLatin1String(kUnchanged))
            shown[i]->setVisible((editable || i == 2) && offer(def.offers[i]));
    // Alterar carries its offer in the enabled state, unlike the three buttons above, which carry
    // it in their visibility. DefineTabela() derives the missing half for each.
    if (QString::fromUtf8(def.offers[3]) != QLatin1String(kUnchanged))
        Alterar->setEnabled(editable && offer(def.offers[3]));
    nomeTabela_ = QString::fromUtf8(def.nomeTabela);
    db::Query& q = tabela_->dataset(QString::fromUtf8(def.dataset));

    Filtro->setVisible(def.flags & ef::Filtro);
    if (def.filterPage)
        if (QWidget* page = PgFiltro->findChild<QWidget*>(QString::fromUtf8(def.filterPage)))
            PgFiltro->setTabVisible(PgFiltro->indexOf(page), true);
    BtClonar->setVisible(def.flags & ef::Clonar);
    BtCaptura->setVisible(def.flags & ef::Captura);
    // The button is shown to everyone who opens such an entry, but it can be pressed only with the
    // numbering right.
    if (def.flags & ef::GeraNumero) {
        BtGeraNumero->show();
        BtGeraNumero->setEnabled(hub_.rights().UserHasRight(QStringLiteral("caixaenvelopegerarnumeracao")));
    }
    // Either flag is enough, but the second also needs a right named after the table: a nomeTabela
    // of "grupo" would ask for "grupodurediv".
    BtDurediv->setVisible((def.flags & ef::Durediv)
                          || ((def.flags & ef::DuredivByRight) && hub_.rights().UserHasRight(QString::fromUtf8(def.nomeTabela) + QStringLiteral("durediv"))));
    if (def.flags & ef::DentalPicture)
        gridDoubleClick_ = [this] { DentalEscolheImagem(); };
    if (def.flags & ef::ClearPicture)
        Limpar->show();
    if (def.flags & ef::SitePage)
        Pg->setTabVisible(Pg->indexOf(PgSite), true);
    if (def.flags & ef::PicturePath)
        imageField_ = QStringLiteral("jpeg");  // the table keeps no picture of its own: nothing shows
    if (def.listingKinds) {
        CbTipoListagem->clear();
        CbTipoListagem->addItems(QString::fromUtf8(def.listingKinds).split(QLatin1Char('|')));
        CbTipoListagem->setCurrentRow(0);
    }
    if (def.flags & ef::Dsst)
        dsstPages();
    if (def.flags & ef::Usuarios) {
        Gravar->hide();
        Desbloqueio->show();
        Bloqueio->show();
    }
    if (def.flags & ef::ReadOnlyHistory) {
        Gravar->hide();
        Cancelar->setEnabled(false);
    }
    if (def.flags & ef::MailStamps) {
        // The mail log opens on the items still waiting for confirmation.
        gridDoubleClick_ = [this] { Grid1DblClick(); };
        CkConfirmado->setChecked(false);
        CkPendenteConfirmacao->setChecked(true);
    }
    if (def.flags & ef::Picture)
        imageField_ = QStringLiteral("jpeg");
    if (def.flags & ef::GroupIcons) {
        // The fast-food icons of the groups, numbered from 0.
        Pg->setTabVisible(Pg->indexOf(PgTreeView), true);
        ImagemFast->clear();
        for (int i = 0; i < groupIconCount(); ++i)
            new QListWidgetItem(QIcon(QPixmap::fromImage(groupIcon(i))), QString::number(i), ImagemFast);
        groupIcons_ = true;
    }
    // At most four memo pages exist, so further definitions are ignored. The tabs stay hidden for
    // now; DefineTabela() shows those whose entry in memoFields_ is not empty.
    for (size_t i = 0; i < def.memos.size() && i < 4; ++i) {
        Pg->setTabText(Pg->indexOf(PgMemo[i]), QString::fromUtf8(def.memos[i].caption));
        memoFields_[i] = QString::fromUtf8(def.memos[i].field);
        DbMemo[i]->setToolTip(memoFields_[i]);
    }
    // A page without a field name is treated as absent. The position counts: rich always goes to
    // the first formatted page and rich2 to the second, even when rich is empty.
    const TextPage riches[2] = {def.rich, def.rich2};
    for (int r = 0; r < 2; ++r)
        if (riches[r].field) {
            Pg->setTabText(Pg->indexOf(PgRich[r]), QString::fromUtf8(riches[r].caption));
            richField_[r] = QString::fromUtf8(riches[r].field);
            DBRich[r]->setToolTip(richField_[r]);
        }
    if (def.complement) {
        const QStringList rows = QString::fromUtf8(def.complement).split(QLatin1Char('/'));
        // With "a,b/c" the names a and b go to slots 0 and 1, and c goes to slot 11. The length of
        // a row is not checked, so a definition must keep to eleven names in the first row and ten
        // in the others, or it would overwrite the start of the next row.
        const int starts[4] = {0, 11, 21, 31};
        for (int r = 0; r < rows.size() && r < 4; ++r) {
            const QStringList names = rows[r].split(QLatin1Char(','));
            for (int i = 0; i < names.size(); ++i)
                camposComplementares_[starts[r] + i] = names[i].trimmed();
        }
    }
    if (def.flags & ef::DollarLabels) {
        const QString moeda = shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda);
        labels_.insert(QStringLiteral("valor"), moeda + QStringLiteral(" Paralelo"));
        labels_.insert(QStringLiteral("valoroficial"), moeda + QStringLiteral(" Oficial"));
    }
    // An entry with an order must name a dataset that datasetDef() knows, because the result is
    // dereferenced directly. The same holds for entries that open a single record.
    if (def.order) {
        campoOrdem_ = QString::fromUtf8(def.order);
        hub_.sql().OpenQueryRetrying(q, *q.connection(), QStringLiteral("select * from ") + tableOf(*datasetDef(QString::fromUtf8(def.dataset)))
                                                              + QStringLiteral(" order by ") + campoOrdem_, false);
    }

    QString title = QString::fromUtf8(def.title);
    // The title is settled in steps, and a later one wins: the definition's title, the parameter
    // in its place, the central suffix added to it, then the local or country title, which
    // replaces the whole text.
    if (def.param == Param::Title)
        title = parameter;
    if (def.flags & ef::CentralTitle)
        title += QLatin1String(kCentralSuffix);
    // Only the statement is stored here. DefineTabela() runs it when it opens the dataset with
    // dataset.sql.
    if (def.flags & ef::OneMinute)
        q.sql = QStringLiteral("select * from ") + tableOf(*datasetDef(QString::fromUtf8(def.dataset)))
            + QStringLiteral(" where recno=") + db::quote(parameter);
    if ((def.flags & ef::ChosenTitle)
        && shell::cfg::text(hub_.settings, shell::cfg::BaseFormaPagamento).compare(QLatin1String("local"), Qt::CaseInsensitive) == 0)
        title = QString::fromUtf8(def.secondTitle);
    if ((def.flags & ef::ChosenTitle) && QString::fromUtf8(def.dataset) == QLatin1String("FormaPag")) {
        // The payment forms of a workstation with a fiscal printer are its own.
        const bool local = title == QString::fromUtf8(def.secondTitle);
        // Whether the local database is used was read off the title chosen above, so the two
        // titles of this entry must differ; with equal ones the local connection would be taken
        // every time. The query is closed before its connection is changed.
        q.close();
        q.setConnection(local ? &hub_.ZivaraLocal : &hub_.ZivaraRede);
    }
    // For "BRASIL" the title stays as it is and "ANGOLA" takes the second one. Any other value, an
    // empty one included, gives "Estados".
    if (def.flags & ef::ByCountry) {
        const QString pais = shell::cfg::text(hub_.settings, shell::cfg::GlobalPais);
        if (pais == QLatin1String("ANGOLA"))
            title = QString::fromUtf8(def.secondTitle);
        else if (pais != QLatin1String("BRASIL"))
            title = QStringLiteral("Estados");
    }
    QString mode = QString::fromUtf8(def.mode);
    // The account number also serves as the show mode: with no account the mode is empty and the
    // window opens non-modal with a row count.
    if (def.param == Param::Mode || def.param == Param::Account)
        mode = parameter;
    if (def.param == Param::Account) {
        // The bank names the account's bank is checked against.
        db::Query& banks = tabela_->dataset(QStringLiteral("Banco"));
        // Geral() closed this dataset, so it has to be opened again each time an account entry is
        // opened.
        hub_.sql().OpenQueryRetrying(banks, *banks.connection(), QStringLiteral("select * from banco order by codigo"), false);
    }
    if (def.param == Param::Account && !parameter.isEmpty()) {
        campoOrdem_ = QStringLiteral("clienteconta");
        hub_.sql().OpenQueryRetrying(q, *q.connection(), QStringLiteral("select * from conta order by clienteconta"), false);
        // The dataset is made current before the new row is added. DefineTabela() recognises a
        // prepared insert by finding this same dataset current and in Insert state, and then does
        // not reopen it, which would lose the row.
        tabelaAtual_ = &q;
        register_->setData(0, &q);
        // The handler is set aside so that it does not run for this programmed insert, and is put
        // back straight after. It is set to null explicitly because a moved-from handler need not
        // be empty.
        auto guard = std::move(q.events.beforeInsert);
        q.events.beforeInsert = nullptr;
        q.append();
        q.events.beforeInsert = std::move(guard);
        tabela_->setFieldValue(q, QStringLiteral("clienteconta"), parameter);
    }
    const QString subject = def.param == Param::Subject ? parameter : QString();
    // These steps wait until the window is being shown. The definition is captured by reference
    // and must therefore outlive the opening, while the subject is copied. Where several steps
    // choose the current page, the last one wins, so their order matters.
    after_ = [this, &def, subject] {
        if (def.flags & ef::Maximised)
            setWindowState(windowState() | Qt::WindowMaximized);
        if (def.detailHeight > 0) {
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            // The height is a share of the whole screen: 40 percent of 1080 pixels gives 432. The
            // zoom box is given the same percentage so that it agrees with the area.
            Pg->setFixedHeight(screen.height() * def.detailHeight / 100);
            EdZoom[0]->setText(QString::number(def.detailHeight));
            if (def.flags & ef::Dsst)
                EdZoom[1]->setText(QString::number(def.detailHeight));
        }
        if (def.flags & ef::FirstPage)
            Pg->setCurrentIndex(firstVisibleTab(Pg));
        if (def.flags & ef::BuildPage)
            MontaPaginaComplementar();
        if (def.flags & ef::ComplementActive)
            Pg->setCurrentWidget(PgComplemento);
        if (def.dockRight > 0) {
            dockPg(true, def.dockRight);
            Pg->setCurrentWidget(PgRich[0]);
        }
        if (def.flags & ef::Dsst)
            Pg->setCurrentWidget(PgMemo[0]);
        if (def.flags & ef::Pickups)
            MontaPickup();
        if (def.flags & ef::Printers)
            printerPickLists();
        // The filter box is filled and the filter run just as if the user had done it. Without a
        // subject the layout is still prepared, but the rows stay unfiltered.
        if (def.param == Param::Subject) {
            MontaPaginaComplementar();
            dockPg(true, 65);
            Pg->setCurrentWidget(PgRich[0]);
            if (!subject.isEmpty()) {
                filterEdit(QStringLiteral("FtAssunto"))->setText(subject);
                SigaFiltrarClick();
            }
        }
    };
    // after_ must be set before this call, since DefineTabela() may run it itself and, for a modal
    // window, does not return until the window is closed.
    DefineTabela(q, title, mode);
}

// Binds the prepared dataset to the screen, opens it, fills the grid, sizes the window and shows
// it. It relies on the state left by runEntry(), so the buttons and page fields must be set
// beforehand. Sizing comes after the model is reloaded because the widths are taken from its
// columns.
void TTabelasAdmin::DefineTabela(db::Query& dataset, const QString& title, const QString& mode)
{
    // 1. The offers: an offered button is shown and usable.
    for (QToolButton* b : {Gravar, Incluir, Excluir, Imprimir})
        b->setEnabled(!b->isHidden());
    Alterar->setVisible(Alterar->isEnabled());
    // 2.
    tituloTabela_ = title;
    // This must be worked out before tabelaAtual_ is assigned below; afterwards the comparison
    // would always hold.
    const bool keepInsert = tabelaAtual_ == &dataset && dataset.state() == db::DatasetState::Insert;
    tabelaAtual_ = &dataset;
    register_->setData(0, &dataset);
    // 3., 5. The text pages named by the entry.
    bool pages = false;
    for (int i = 0; i < 4; ++i)
        if (!memoFields_[i].isEmpty()) {
            Pg->setTabVisible(Pg->indexOf(PgMemo[i]), true);
            pages = true;
        }
    // 4. The pictures of the group tables.
    const QString table = nomeTabela_.toLower();
    if (table == QLatin1String("grupo") || table == QLatin1String("subgrupo")) {
        const int i = Pg->indexOf(PgImagem);
        Pg->setTabVisible(i, true);
        Pg->setTabText(i, table == QLatin1String("grupo") ? QStringLiteral("Imagem do Grupo") : QStringLiteral("Imagem do Sub Grupo"));
        if (table == QLatin1String("grupo"))
            Pg->setCurrentIndex(i);
        pages = true;
    }
    // Each page found becomes the current one, so with two formatted pages the second ends up in
    // front, and either takes precedence over the group picture.
    for (int r = 0; r < 2; ++r)
        if (!richField_[r].isEmpty()) {
            Pg->setTabVisible(Pg->indexOf(PgRich[r]), true);
            Pg->setCurrentWidget(PgRich[r]);
            pages = true;
        }
    // Pages that runEntry() has already made visible, such as the site or icon page, count too.
    // With none at all the whole detail area is hidden.
    for (int i = 0; i < Pg->count(); ++i)
        pages = pages || Pg->isTabVisible(i);
    Pg->setVisible(pages);
    // 6. Caption and row count by show mode.
    const qint64 value = shell::ParseIntegerText(mode);
    // An empty mode or a positive number, such as "5", gives a count and a non-modal window; "M"
    // gives a count and a modal one; other text, or "0", gives a modal window without a count.
    const bool withCount = mode.isEmpty() || mode == QLatin1String("M") || value > 0;
    const bool modal = !(mode.isEmpty() || value > 0);
    // A table of the central database is made from its declared fields
    // when the server has none yet.
    const DatasetDef* def = datasetDef(tabela_->nameOf(dataset));
    const bool central = def && def->base == Base::Central;
    if (central && !keepInsert && !dataset.isOpen())
        tabela_->openDataset(tabela_->nameOf(dataset));
    // With a count the dataset is opened again even if it is already open; without one an open
    // dataset is used as it is. A prepared insert is never reopened.
    if (withCount) {
        if (!keepInsert)
            hub_.sql().OpenQueryRetrying(dataset, *dataset.connection(), dataset.sql, true);
        setWindowTitle(QStringLiteral(" ") + title + QStringLiteral(" - ")
                       + QString::number(hub_.schema().GetLastRecno(&dataset, QString(), QString())) + QStringLiteral(" Registro(s)"));
    } else {
        if (!dataset.isOpen())
            hub_.sql().OpenQueryRetrying(dataset, *dataset.connection(), dataset.sql, true);
        setWindowTitle(QStringLiteral(" ") + title);
    }
    // 7. The grid.
    model_->reload();
    shell::ColorGridTitles(Grid1, hub_.panels().CorSolidaColor, hub_.panels().CorSolidaFontColor, 0);
    colunaOrdem_ = 0;
    // 8. - 11.
    Principal->show();
    Status->show();
    Grid1->show();
    Botoes->show();
    QApplication::restoreOverrideCursor();
    sizeAndPlace();
    MontaPickup();
    // 12.
    campoOrdem_ = dataset.fieldCount() > 0 ? dataset.fieldDef(0).name : QString();
    // 13.
    if (table == QLatin1String("formapag")) {
        // The eleven names fill slots 0 to 10, exactly the first complementary row, and replace
        // whatever the definition put there.
        const char* names[] = {"acrescimo", "desconto", "valorcontemplado", "qtdediv", "p1", "p2",
                               "p3", "p4", "p5", "p6", "exibirinternet"};
        for (int i = 0; i < 11; ++i)
            camposComplementares_[i] = QLatin1String(names[i]);
        MontaPaginaComplementar();
    }
    // Record numbers start at 1 and grid rows at 0, so record 1 selects row 0. An empty table has
    // no current record and nothing is selected.
    if (!gridFields_.empty() && dataset.recNo() > 0)
        selectCell(dataset.recNo() - 1, 0);
    afterChange();
    // 14.
    modal_ = modal;
    if (modal) {
        // A runner, when one is set, takes the place of exec(). The window is then shown and the
        // pending steps are run before control passes to it.
        if (modalRunner()) {
            show();
            runAfter();
            modalRunner()(*this);
        } else {
            setWindowModality(Qt::ApplicationModal);
            exec();
        }
    } else {
        // A window already on screen gets no new show event from show(), so the complementary page
        // and the pending steps are dealt with directly.
        if (isVisible()) {
            MontaPaginaComplementar();
            runAfter();
        } else {
            show();
        }
        shell::DatasetLists::FocusControlSafely(Grid1);
    }
}

// Runs the kept steps once. They are moved out of after_ before being called, so a nested call
// finds nothing to do, and a step that opens another entry can store new ones without destroying
// the function still running.
void TTabelasAdmin::runAfter()
{
    if (!after_)
        return;
    const auto after = std::move(after_);
    after_ = nullptr;
    after();
}

void TTabelasAdmin::sizeAndPlace()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int sw = screen.width(), sh = screen.height();
    const QFontMetrics fm(Grid1->font());
    int w = 40;
    for (int c = 0; c < model_->columnCount(); ++c) {
        const LookupField* f = gridFields_[size_t(c)];
        // A column is as wide as its field, capped at 60 characters and taken as 10 when the size
        // is unknown, but never narrower than its heading. At 7 pixels a character, a field of 100
        // gives 60 * 7 + 8 = 428 pixels.
        const int chars = std::max<int>(f->size > 0 ? std::min(f->size, 60) : 10, int(model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().size()));
        const int width = chars * fm.averageCharWidth() + 8;
        Grid1->setColumnWidth(c, width);
        w += width;
    }
    const int gridWidth = std::min(sw - 30, w);
    const int gridHeight = sh * 40 / 100;
    const int formHeight = sh * 60 / 100;
    Botoes->adjustSize();
    // QRect::right() is one pixel short of the real edge, hence the added 1; the 15 is a margin.
    // adjustSize() has to come first so that the position of Sair is up to date.
    const int sairRight = Sair->geometry().right() + 1 + 15;
    // The window is never narrower than the button row. On a 1366 pixel screen a grid of 1300
    // would want 1360 and is held to 1336.
    int formWidth = gridWidth < sairRight ? sairRight : std::min(gridWidth + 60, sw - 30);
    const QString table = nomeTabela_.toLower();
    if (table == QLatin1String("saldo") || table == QLatin1String("sindicatolicitacao") || table == QLatin1String("sindicatohomologacao"))
        formWidth = sw * 90 / 100;
    if (table == QLatin1String("envelope"))
        formWidth = BtGeraNumero->geometry().right() + 1 + 5;
    PnGrid->setFixedWidth(gridWidth);
    PnGrid->setMinimumHeight(gridHeight);
    PnGrid->parentWidget()->layout()->setAlignment(PnGrid, Qt::AlignHCenter);
    const int altura = int(shell::ParseIntegerText(shell::cfg::text(hub_.settings, shell::cfg::Altura)));
    resize(formWidth, formHeight);
    // Altura is kept free at the top and the window is centred in the rest. With a screen height
    // of 768, an altura of 100 and a form of 460, the offset is (768 - 560) / 2 + 100 = 204, which
    // leaves 104 pixels both above and below.
    move(screen.left() + (sw - formWidth) / 2, screen.top() + (sh - (altura + formHeight)) / 2 + altura);
    ui::fitIntoScreen(this);
}

} // namespace lookup::internal
