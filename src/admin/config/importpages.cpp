// The text-import layout editor of the configuration screen: per target
// table, which columns are read from which position and length of a file
// line, and which lines are skipped. Each "&Salvar" of the page stores the
// layout of the chosen table at once.
#include "admin/config/configuracao.h"
#include "admin/config/dbcontrols.h"
#include "admin/config/importlayout.h"
#include "admin/config/pagelayout.h"
#include "platform/db/query.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin::internal {

using namespace Qt::StringLiterals;

namespace {

// A target, the table its columns come from and the `migratxt` column of
// its layout: suppliers live in `fornec`.
struct Target {
    const char* name;
    const char* table;
    const char* column;
};
// The names are both the list entries shown and the keys for targetOf. Name, table and layout
// column can differ: "Fornecedor" takes its fields from `fornec` and keeps its layout in
// `fornecedor`.
const Target kTargets[] = {{"Cliente", "cliente", "Cliente"}, {"Estoque", "estoque", "Estoque"},
                           {"Fornecedor", "fornec", "fornecedor"}};

// Matches the exact spelling. The pointer leads into the static table, so it stays valid; null
// means no such target.
const Target* targetOf(const QString& name)
{
    for (const Target& t : kTargets)
        if (name == QLatin1String(t.name))
            return &t;
    return nullptr;
}

// Returns the digits as text, with leading zeros, for display in the edits: "[Ini=005 Fim=030]"
// gives "005" for the first marker.
QString threeAfter(const QString& entry, const QString& marker)
{
    const qsizetype at = entry.indexOf(marker);
    return at < 0 ? QString() : entry.mid(at + marker.size(), 3);
}

} // namespace

void TConfiguracaoGlobal::buildImportPage()
{
    QWidget* w = page(u"PgImportarTxt"_s);
    auto* lists = new QHBoxLayout;
    static_cast<QVBoxLayout*>(w->layout())->addLayout(lists, 1);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(u"Arquivo destino alvo"_s, w));
    LxArquivo = new QListWidget(w);
    LxArquivo->setObjectName(u"LxArquivo"_s);
    for (const Target& t : kTargets)
        LxArquivo->addItem(QLatin1String(t.name));
    LxArquivo->setMaximumWidth(180);
    left->addWidget(LxArquivo, 1);
    lists->addLayout(left);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(u"Campo destino"_s, w));
    CkCampo = new QListWidget(w);
    CkCampo->setObjectName(u"CkCampo"_s);
    // A fixed-width font keeps the blank-padded positions of LayoutEntry in one column.
    CkCampo->setFont(QFont(u"Monospace"_s));
    right->addWidget(CkCampo, 1);
    lists->addLayout(right, 1);
    QFormLayout* f = PageForm(w);
    EdPosicao = new QLineEdit(w);
    EdPosicao->setObjectName(u"EdPosicao"_s);
    EdComprimento = new QLineEdit(w);
    EdComprimento->setObjectName(u"EdComprimento"_s);
    EdDescartar = new QLineEdit(w);
    EdDescartar->setObjectName(u"EdDescartar"_s);
    f->addRow(u"Posição do campo no arquivo TXT"_s, EdPosicao);
    f->addRow(u"Comprimento do  campo no arquivo TXT"_s, EdComprimento);
    f->addRow(u"Não importar linhas começadas por :colocar entre virgulas"_s, EdDescartar);
    GravarImportacao = new QPushButton(u"&Salvar"_s, w);
    GravarImportacao->setObjectName(u"GravarImportacao"_s);
    GravarImportacao->setToolTip(u"Gravar daos da Importação"_s);
    // In a dialog, an auto-default button could be pressed by Enter typed in one of the edits.
    GravarImportacao->setAutoDefault(false);
    f->addRow(QString(), GravarImportacao);
    connect(LxArquivo, &QListWidget::currentRowChanged, this, ui::guarded([this] { LxArquivoClick(); }));
    connect(CkCampo, &QListWidget::currentRowChanged, this, ui::guarded([this] { CkCampoClickCheck(); }));
    // Ticking a row also lands here, but the handler reads the current row, not the one ticked.
    // The signal fires for text changes too, hence the blockers wherever entries are changed in
    // code.
    connect(CkCampo, &QListWidget::itemChanged, this, ui::guarded([this] { CkCampoClickCheck(); }));
    connect(GravarImportacao, &QPushButton::clicked, this, ui::guarded([this] { GravarImportacaoClick(); }));
}

void TConfiguracaoGlobal::importPageShown()
{
    if (!Migratxt.isOpen())
        hub_.sql().OpenQueryRetrying(Migratxt, hub_.ZivaraRede, u"select * from migratxt"_s, true);
    // Selecting a row that is already current emits no signal, so the handler is called directly
    // in that case.
    if (LxArquivo->currentRow() == 0)
        LxArquivoClick();
    else
        LxArquivo->setCurrentRow(0);
}

// Rebuilds the field list from the stored layout of the chosen target, so ticks and texts not yet
// saved are dropped.
void TConfiguracaoGlobal::LxArquivoClick()
{
    const QListWidgetItem* chosen = LxArquivo->currentItem();
    const Target* target = chosen ? targetOf(chosen->text()) : nullptr;
    if (!target)
        return;
    EdDescartar->clear();
    {
        const QSignalBlocker block(CkCampo);
        CkCampo->clear();
    }
    const QString column = QLatin1String(target->column);
    // Without a row or a matching column the layout counts as empty, and every field then appears
    // unticked with 000 for both numbers.
    const QString layout =
        Migratxt.isOpen() && !Migratxt.isEmpty() && Migratxt.hasField(column) ? Migratxt.fieldByName(column).asString()
                                                                              : QString();
    db::Query columns(&hub_.ZivaraRede);
    // Only the column names are wanted. They come with the result even when the table has no rows,
    // so one row is the most that is fetched.
    hub_.sql().OpenQueryRetrying(columns, hub_.ZivaraRede,
                                 u"select * from "_s + QLatin1String(target->table) + u" limit 0,1"_s, true);
    {
        const QSignalBlocker block(CkCampo);
        for (int i = 0; i < columns.fieldCount(); ++i) {
            const QString name = columns.field(i).name().toLower();
            if (name == u"recno"_s)
                continue;
            int position = 0, length = 0;
            const bool present = LayoutField(layout, name, position, length);
            // Passing the list as parent already inserts the item, so the flag and tick changes
            // below would each emit itemChanged without the blocker.
            auto* item = new QListWidgetItem(LayoutEntry(name, position, length), CkCampo);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(present ? Qt::Checked : Qt::Unchecked);
        }
        // Each entry begins with "(" and the column name, so sorting by text sorts by column.
        CkCampo->sortItems();
    }
    columns.close();
    EdDescartar->setText(LayoutDiscard(layout));
    CkCampo->setCurrentRow(0);
    // Called explicitly so that the edits are filled even if row 0 was already current. It moves
    // the focus to EdPosicao, which is why the list takes the focus only afterwards.
    CkCampoClickCheck();
    CkCampo->setFocus();
}

void TConfiguracaoGlobal::CkCampoClickCheck()
{
    const QListWidgetItem* entry = CkCampo->currentItem();
    if (!entry)
        return;
    EdPosicao->setText(threeAfter(entry->text(), u"[Ini="_s));
    EdComprimento->setText(threeAfter(entry->text(), u" Fim="_s));
    EdPosicao->setFocus();
}

// Checks all three edits before changing anything, rewrites the current entry, then stores the
// whole layout of the target. A refused value therefore leaves both the list and the row
// untouched.
void TConfiguracaoGlobal::GravarImportacaoClick()
{
    QListWidgetItem* entry = CkCampo->currentItem();
    const Target* target = LxArquivo->currentItem() ? targetOf(LxArquivo->currentItem()->text()) : nullptr;
    if (!entry || !target)
        return;
    // The checks below have no return of their own: they count on quietAbort to leave the method.
    const auto refuse = [this](QLineEdit* edit, const QString& text) {
        ui::ShowMessageBox(nickname() + text, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        edit->setFocus();
        ui::quietAbort();
    };
    const qint64 position = shell::ParseIntegerText(EdPosicao->text());
    if (position < 1)
        refuse(EdPosicao, u", Posição do Campo tem que ser maior que zero !!!"_s);
    // The layout has three digits per number and readers take exactly three characters: 1000 would
    // be written in full and read back as 100.
    if (position > 999)
        refuse(EdPosicao, u", Posição do Campo tem que ser no máximo 999 !!!"_s);
    const qint64 length = shell::ParseIntegerText(EdComprimento->text());
    if (length < 1)
        refuse(EdComprimento, u", Comprimento do Campo tem que ser maior que zero !!!"_s);
    if (length > 999)
        refuse(EdComprimento, u", Comprimento do Campo tem que ser no máximo 999 !!!"_s);
    // A "]" would end the discard list early.
    if (EdDescartar->text().contains(u']'))
        refuse(EdDescartar, u", Não use ] em Não importar linhas começadas por !!!"_s);

    const QString text = entry->text();
    // Takes the name between the parentheses: in "(cep)" the closing one is at 4, so 3 characters
    // are taken from 1.
    const QString name = text.mid(1, text.indexOf(u')') - 1);
    {
        // Without the blocker, the new text would trigger CkCampoClickCheck and move the focus to
        // EdPosicao.
        const QSignalBlocker block(CkCampo);
        entry->setText(LayoutEntry(name, int(position), int(length)));
    }
    QStringList lines;
    if (!EdDescartar->text().isEmpty())
        lines << u"descartar["_s + EdDescartar->text() + u"]"_s;
    // Only ticked fields enter the layout. An unticked current entry shows its new numbers in the
    // list but is not stored.
    for (int i = 0; i < CkCampo->count(); ++i)
        if (CkCampo->item(i)->checkState() == Qt::Checked)
            lines << CkCampo->item(i)->text();
    if (!Migratxt.isOpen())
        return;
    EditRow(Migratxt);
    // Replaces the target's former layout completely, so the lines must cover every ticked field
    // and not just the current one.
    Migratxt.fieldByName(QLatin1String(target->column)).setAsString(lines.join(u"\r\n"_s));
    Migratxt.post();
}

} // namespace admin::internal
