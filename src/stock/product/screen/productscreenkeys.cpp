// The keys and look-ups of the product register: its shortcut keys, the
// drop-down lists fields open, the tables behind captions, F3 on its grids.
#include "stock/product/screen/estoquecadastro.h"
#include "shell/components/registerscreen.h"
#include "stock/product/screen/productcaptions.h"
#include "shell/components/registerframe.h"
#include "shell/components/windowhelpers.h"
#include "stock/product/productrules.h"
#include "stock/labels/paineisetiqueta.h"
#include "stock/product/screen/kindcolours.h"
#include "stock/product/productfilter.h"
#include "stock/product/clone.h"
#include "stock/product/pictures.h"
#include "platform/ui/filedialog.h"
#include "platform/print/pages.h"
#include "printing/api/preview.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/cursor.h"
#include "platform/ui/controltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "platform/print/systemprinters.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/calendario.h"
#include "shell/dialogs/f3combo.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/cfg.h"
#include "shell/menu/screenkeys.h"
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QGroupBox>
#include <QDir>
#include <QStyle>
#include <QVBoxLayout>

namespace stock::internal {

using namespace Qt::StringLiterals;

namespace {

// The drop-down list a field opens when it is entered: its table, database
// and column, the field that takes the focus after a choice and the list's
// height in rows. Fields of the product are named by field, those of the
// filter panel by control.
struct EntryLookup {
    const char* control;
    const char* table;
    const char* database;
    const char* column;
    const char* next;
    int rows;
};
const EntryLookup kEntryLookups[] = {
    {"EMPRESABAIXA", "empresav", "tmp", "descricao", nullptr, 8},
    {"UNIDADE", "unidade", "zivararede", "descricao", "OBSERVACAO", 10},
    {"GRUPO", "grupo", "zivararede", "descricao", "SUBGRUPO", 8},
    {"SUBGRUPO", "subgrupo", "zivararede", "descricao", "PRECOMINIMO", 8},
    {"FORNECEDOR", "fornec", "zivararede", "fantasia", "GRUPO", 10},
    {"GrupoFiltro", "grupo", "zivararede", "descricao", "SubGrupoFiltro", 8},
    {"SubGrupoFiltro", "subgrupo", "zivararede", "descricao", "FiltroPesavel", 8},
    {"Extra1Filtro", "extra1", "zivararede", "descricao", "VendaMenor", 8},
    {"Extra2Filtro", "extra2", "zivararede", "descricao", "Extra3Filtro", 8},
    {"Extra3Filtro", "extra3", "zivararede", "descricao", "LocalFiltro", 6},
};

// The fields where a full stop is the decimal comma.
const QStringList kDecimalFields = {u"PRECOCOMPRA"_s, u"PRECOVENDA"_s, u"PRECOREVENDA"_s, u"IPI"_s, u"PESO"_s,
                                    u"PRECOCUSTO"_s, u"PRECOPROMOCAO"_s, u"CUSTOMEDIO"_s, u"PRECOMINIMO"_s,
                                    u"PRECOPROMOCAOREVENDA"_s, u"MARGEMLUCRO"_s, u"MARGEMLUCROREVENDA"_s,
                                    u"COMISSAOPRODUTO"_s, u"COMISSAOVALORPRODUTO"_s};

} // namespace
bool TEstoqueCadastro::shortcutKey(int key)
{
    const std::tuple<int, const char*, const char*> keys[] = {
        {Qt::Key_0, "&0 - Cinelar", "CATEGORIA"},
        {Qt::Key_1, "1 - Dados Complementares", "ComplementoTIPOPRODUTO"},
        {Qt::Key_2, "2 - Fiscal", "PgFiscalTRIBUTARIA"},
        {Qt::Key_3, "5 - Calcular Preço", "CalcularPrecoPRECOCUSTO"},
        {Qt::Key_4, "6 - Cotação", "DbgCotacao"},
        {Qt::Key_5, "7 - Ruzavir", "IMPRESSORARUZAVIR"},
        {Qt::Key_6, "8 - Fórmula Personalizada", "MemoFormula"},
    };
    for (const auto& [k, tab, control] : keys)
        if (k == key && tabShown(QString::fromUtf8(tab))) {
            focusEdit(QString::fromUtf8(tab), QString::fromLatin1(control));
            return true;
        }
    if (key == Qt::Key_V && activeTab() == u"1 - Dados Complementares"_s)
        focusEdit({}, u"ComplementoPRECOVENDA"_s);
    return true;
}

void TEstoqueCadastro::entryLookup(QLineEdit* edit)
{
    // The product's lists on the data tab and the stock company's; the
    // filter panel's by control.
    const bool inFilter = PnFiltro->isAncestorOf(edit);
    const QString key = inFilter ? edit->objectName() : edit->property("field").toString();
    // A field shown on two pages (the video shop's and the general one)
    // offers its list on both.
    if (!inFilter && !edit->property("field").isValid())
        return;
    if (!inFilter && (edit->isReadOnly() || !module->Estoque.isOpen() || !module->Estoque.currentRow()))
        return;
    const EntryLookup* lookup = nullptr;
    for (const EntryLookup& l : kEntryLookups)
        if (key == QLatin1String(l.control))
            lookup = &l;
    if (!lookup)
        return;
    QString table = QString::fromLatin1(lookup->table), column = QString::fromLatin1(lookup->column), where;
    if (!inFilter && key == u"SUBGRUPO"_s) {
        // A group with its own subgroups lists only those.
        const QString group = module->Estoque.textOf(u"GRUPO"_s);
        if (!group.isEmpty()
            && !hub_.sql().LookupFieldValue(u"grusub"_s, hub_.ZivaraRede, u"grupo"_s, group, u"subgrupo"_s).isEmpty()) {
            table = u"grusub"_s;
            column = u"subgrupo"_s;
            where = u" where grupo="_s + db::quote(group);
        }
    }
    QWidget* next = nullptr;
    if (lookup->next) {
        const QString name = QString::fromLatin1(lookup->next);
        next = inFilter ? PnFiltro->findChild<QWidget*>(name) : nextOnPage(edit, name);
    }
    const QPoint below = edit->mapToGlobal(QPoint(0, edit->height()));
    shell::OpenComboLookup(hub_, table, QString::fromLatin1(lookup->database), column, where, edit->width(), below.x(),
                           below.y(), edit->height() * lookup->rows, edit, true, shell::FieldTarget{}, next);
}

QWidget* TEstoqueCadastro::nextOnPage(QLineEdit* edit, const QString& field) const
{
    // The field named to follow, on the page the user is typing in; where
    // that page does not show it, the next field of the page itself.
    QWidget* page = edit->parentWidget();
    if (qobject_cast<QComboBox*>(page))
        page = page->parentWidget();
    for (QLineEdit* e : page->findChildren<QLineEdit*>())
        if (e->property("field").toString() == field)
            return e;
    const auto takesTyping = [page](QWidget* w) {
        auto* e = qobject_cast<QLineEdit*>(w);
        return e && page->isAncestorOf(e) && !e->isReadOnly() && e->isEnabled() && e->focusPolicy() != Qt::NoFocus;
    };
    QWidget* w = edit->parentWidget() != page ? edit->parentWidget() : edit;
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
        if (takesTyping(n) && n != edit)
            return n;
    return nullptr;
}

void TEstoqueCadastro::captionClick(const QString& field, QLabel* caption)
{
    ui::WaitCursor wait;
    QLineEdit* edit = qobject_cast<QLineEdit*>(caption->buddy());
    if (field == u"FORNECEDOR"_s) {
        shell::Screens::open({hub_, parties::screens::EditarFornecedor, {QString(), QString(), u"M"_s}, this});
        return;
    }
    const QString table = kCaptionTables.value(field);
    const bool titled = field.startsWith(u"ESTOQUEEXTRA"_s) || field == u"CATEGORIA"_s;
    shell::OpenLookupTableEditor(hub_, table, titled ? caption->text() : QString(), edit);
    if (titled) {
        model->refreshCurrent();
        if (edit)
            fillList(edit);
        showRow();
    }
}

bool TEstoqueCadastro::f3Key(QObject* watched)
{
    auto* grid = qobject_cast<QTableView*>(watched);
    if (!grid)
        return false;
    auto* m = qobject_cast<ui::QueryGridModel*>(grid->model());
    const QString field = m ? m->fieldName(grid->currentIndex().column()).toUpper() : QString();
    if (grid == DbgEstoque && field == u"EMPRESA"_s) {
        // Choosing the company is no change of the product to confirm: the
        // question is set aside for this edit only.
        db::Query& q = module->Estoque;
        if (!q.isOpen() || !q.currentRow())
            return true;
        auto beforeEdit = std::move(q.events.beforeEdit);
        q.events.beforeEdit = nullptr;
        try {
            if (!editing(q))
                q.edit();
            shell::OpenF3Lookup(hub_, u"EmpresaV"_s, u"tmp"_s, u"Descricao"_s, {}, {}, u"Empresas do Grupo"_s, 110, 0, 0,
                                250, shell::FieldTarget{&q, u"EMPRESA"_s}, u"Descricao"_s, {}, nullptr, {}, true);
        } catch (...) {
            q.events.beforeEdit = std::move(beforeEdit);
            throw;
        }
        q.events.beforeEdit = std::move(beforeEdit);
        model->refreshCurrent();
        showRow();
        return true;
    }
    const bool quotation = grid->objectName() == u"DbgCotacao"_s && field == u"FORNECEDOR"_s;
    const bool commission = grid->objectName() == u"DbgComissao"_s && field == u"NOME"_s;
    if (!quotation && !commission)
        return false;
    db::Query* list = m->dataset();
    if (!list || !list->isOpen())
        return true;
    if (!editing(*list))
        list->isEmpty() ? list->append() : list->edit();
    shell::OpenF3Lookup(hub_, quotation ? u"Fornec"_s : u"vendedor"_s, u"zivararede"_s, u"Nome"_s, {}, {},
                        quotation ? u"Fornecedores"_s : u"Vendedores"_s, 100, 0, 0, 300,
                        shell::FieldTarget{list, m->fieldName(grid->currentIndex().column())}, u"Nome"_s, {}, nullptr, {},
                        true);
    m->refreshCurrent();
    const int next = quotation ? m->columnOf(u"DATA"_s) : m->columnOf(u"ComPer"_s);
    if (next >= 0)
        grid->setCurrentIndex(m->index(grid->currentIndex().row(), next));
    grid->setFocus();
    return true;
}

bool TEstoqueCadastro::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        // A classification caption shows the product's value as the hint of
        // the field beside it.
        if (auto* caption = qobject_cast<QLabel*>(watched); caption && caption->property("field").isValid() && caption->buddy()
            && module->Estoque.isOpen() && module->Estoque.currentRow())
            caption->buddy()->setToolTip(module->Estoque.textOf(caption->property("field").toString()));
    }
    if (event->type() == QEvent::MouseButtonPress) {
        if (auto* caption = qobject_cast<QLabel*>(watched); caption && caption->property("field").isValid()) {
            ui::runGuarded([&] { captionClick(caption->property("field").toString(), caption); });
            return true;
        }
    }
    if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
        if (shell::clickReopensList(watched, event))
            ui::runGuarded([&] { entryLookup(edit); });
        if (event->type() == QEvent::FocusIn) {
            QPalette p = edit->palette();
            p.setColor(QPalette::Base, ui::toQColor(ui::clInputFocus));
            edit->setPalette(p);
            // Not when the focus comes back from the list or the window.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && reason != Qt::OtherFocusReason)
                ui::runGuarded([&] { entryLookup(edit); });
        } else if (event->type() == QEvent::FocusOut) {
            edit->setPalette(QPalette());
            // The filter's dates are checked as they are left.
            if (PnFiltro->isVisible() && !edit->inputMask().isEmpty()) {
                QString digits = edit->text();
                if (!digits.remove(u'/').remove(u'_').trimmed().isEmpty())
                    ui::runGuarded([&] { shell::ValidateDateText(edit->text(), u"a Data"_s, edit); });
            }
        }
    }
    if (event->type() != QEvent::KeyPress)
        return ui::Screen::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    // Every key shows the keyboard's locks, Caps Lock and Num Lock included.
    shell::ShowKeyboardLocks(Status[1], Status[2]);
    if (k->key() == Qt::Key_F3 && k->modifiers() == Qt::NoModifier) {
        bool consumed = false;
        ui::runGuarded([&] { consumed = f3Key(watched); });
        if (consumed)
            return true;
    }
    if (k->key() == Qt::Key_Escape && PnFiltro->isVisible()) {
        SaidaObjetosClick();
        return true;
    }
    if (k->key() == Qt::Key_Escape && PnSerie->isVisible()) {
        SaidaProdutosAssociadosClick();
        return true;
    }
    if (k->key() == Qt::Key_Escape && PnImprimir->isVisible()) {
        SaidaImprimirClick();
        return true;
    }
    if (auto* w = qobject_cast<QWidget*>(watched); w && PnImprimir->isAncestorOf(w))
        return ui::Screen::eventFilter(watched, event);
    if (k->key() == Qt::Key_Escape && PnClonar->isVisible()) {
        SaidaCloneClick();
        return true;
    }
    if (watched == DbLocalFoto && k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier) {
        const QString none;
        ui::runGuarded([&] { savePictures(photoRecno_, nullptr, &none); });
        return true;
    }
    if ((watched == CbEmpresaClone || watched == CbEmpresaPreco) && k->key() == Qt::Key_Delete) {
        static_cast<QComboBox*>(watched)->setCurrentIndex(0);
        return true;
    }
    if (auto* w = qobject_cast<QWidget*>(watched); w && PnClonar->isAncestorOf(w))
        return ui::Screen::eventFilter(watched, event);
    if ((watched == FiltroPesavel || watched == FiltroTipo) && k->key() == Qt::Key_Delete) {
        // Delete takes the choice away.
        static_cast<QComboBox*>(watched)->setCurrentIndex(-1);
        return true;
    }
    if (auto* w = qobject_cast<QWidget*>(watched); w && PnFiltro->isAncestorOf(w))
        return ui::Screen::eventFilter(watched, event);
    const Qt::KeyboardModifiers mods = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (mods == Qt::ControlModifier)
        return true;  // Ctrl+Delete never deletes a row, nor does any Ctrl key act
    if (mods == Qt::AltModifier) {
        ui::runGuarded([&] { shortcutKey(k->key()); });
        return true;
    }
    const bool inGrid = watched == DbgEstoque;
    const QString field = inGrid ? model->fieldName(DbgEstoque->currentIndex().column()).toUpper()
                                 : watched->property("field").toString();
    if ((inGrid ? field == u"MINIMO"_s : kDecimalFields.contains(field)) && qobject_cast<QLineEdit*>(watched)
        && shell::typePointAsComma(watched, event))
        return true;
    if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier) {
        if (auto* e = qobject_cast<QLineEdit*>(watched); e && fieldLists.contains(e) && !e->isReadOnly()) {
            ui::runGuarded([&] { typeValue(e->property("field").toString(), QString()); });
            return true;
        }
    }
    if (k->key() == Qt::Key_F1 && mods == Qt::NoModifier) {
        shell::ShowHelpTopic(hub_, u"COMOUSAR"_s);
        return true;
    }
    if (k->key() == Qt::Key_Tab && mods == Qt::NoModifier && inGrid && field == u"SALDO"_s) {
        // From the balance to the product's type.
        focusEdit(u"1 - Dados Complementares"_s, u"ComplementoTIPOPRODUTO"_s);
        return true;
    }
    if (k->key() == Qt::Key_Insert) {
        if (incluirVisible())
            ui::runGuarded([this] { register_->insert(); });
        return true;
    }
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && inGrid) {
        const QModelIndex at = DbgEstoque->currentIndex();
        if (at.isValid() && at.column() < model->columnCount() - 2)
            DbgEstoque->setCurrentIndex(model->index(at.row(), at.column() + 1));
        else
            focusEdit(u"&0 - Cinelar"_s, u"CATEGORIA"_s);
        return true;
    }
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !inGrid) {
        // Enter stores the field and goes on to the next one.
        if (auto* e = qobject_cast<QLineEdit*>(watched))
            emit e->editingFinished();
        focusNextChild();
        return true;
    }
    return ui::Screen::eventFilter(watched, event);
}

} // namespace stock::internal
