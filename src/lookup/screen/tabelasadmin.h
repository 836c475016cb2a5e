#pragma once
// The lookup-table screen: one window that lists and edits any table of the
// lookup data module. An entry ("EditarCidade" ...) resets it with Geral,
// sets its offers and pages from the entry's definition and ends with
// DefineTabela, which binds the dataset, titles, sizes and shows it.
#include "lookup/lookup_api.h"
#include "platform/ui/screen.h"
#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QStatusBar;
class QTableView;
class QTabWidget;
class QToolButton;
class QWidget;
class QPlainTextEdit;
class QLineEdit;
class QFrame;

namespace lookup::internal {

struct EntryDef;
struct LookupField;
class TTabelasAdmin;

// The rows of TabelaAtual for Grid1: one column per shown field. Rows other
// than the current one are kept as texts read when the dataset was last
// browsed; the current row is read from the dataset itself.
class LookupGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit LookupGridModel(TTabelasAdmin& screen);
    void reload();
    void refreshCurrent();
    const std::vector<const LookupField*>& columns() const { return columns_; }
    QString fieldName(int column) const;
    int columnOf(const QString& field) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    TTabelasAdmin& screen_;
    QHash<int, QVariant> titleRoles_;  // role -> colour of the highlighted title
    int highlighted_ = -1;
    std::vector<const LookupField*> columns_;
    std::vector<QStringList> rows_;
};

// Every cell of Grid1: even rows light blue, the focused cell yellow,
// read-only columns silver.
class LookupGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit LookupGridDelegate(TTabelasAdmin& screen);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TTabelasAdmin& screen_;
};

class TTabelasAdmin : public ui::Screen, public LookupScreen {
    Q_OBJECT
public:
    explicit TTabelasAdmin(shell::TFormDazivid& hub, QWidget* parent = nullptr);
    ~TTabelasAdmin() override;

    // The open screen, created when none is.
    static TTabelasAdmin& instance(shell::TFormDazivid& hub, QWidget* parent = nullptr);
    static TTabelasAdmin* openScreen();
    // Tests: run instead of the modal loop (the screen is shown, the
    // function drives it and closes it).
    static std::function<void(TTabelasAdmin&)>& modalRunner();

    // Runs an entry by its name with its one text; false for an unknown name.
    bool Editar(const QString& entry, const QString& parameter);

    void Geral();
    void DefineTabela(db::Query& dataset, const QString& title, const QString& mode);

    // The toolbar.
    void IncluirClick();
    void AlterarClick();
    void ExcluirClick();
    void GravarClick();
    void CancelarClick() override;
    void RefreshClick();
    void ImprimirClick();
    void Saida();
    void Grid1TitleClick(int column);

    // LookupScreen
    bool insertOffered() const override;
    bool alterOffered() const override;
    bool deleteOffered() const override;
    void setStatusText(int panel, const QString& text) override;
    void focusGrid(const QString& fieldName, bool takeFocus) override;
    db::Query* TabelaAtual() const override { return tabelaAtual_; }
    void showWebPage(const QString& path) override;
    void colorProgrammeGridTitles() override {}
    bool groupIconPageShown() const override;
    void ColocaImagem(const QString&) override {}
    void CarregarFigura() override {}
    void setWaitCursor(bool on) override;

    TTabela& data() { return *tabela_; }
    shell::TFormDazivid& hub() { return hub_; }
    LookupGridModel& model() { return *model_; }
    const QString& NomeTabela() const { return nomeTabela_; }
    const QString& CampoOrdem() const { return campoOrdem_; }
    const QString& FiltroTabela() const { return filtroTabela_; }
    int ColunaOrdem() const { return colunaOrdem_; }
    bool shownModally() const { return modal_; }
    // The select of TabelaAtual as the screen rebuilds it.
    QString rebuiltSelect() const;
    // Texts of a dataset field for the grid.
    const LookupField* declared(const QString& field) const;

    // Controls, by their given names.
    QWidget* Principal = nullptr;
    QWidget* Botoes = nullptr;
    QToolButton *Excluir = nullptr, *Cancelar = nullptr, *Incluir = nullptr, *Gravar = nullptr, *Imprimir = nullptr,
                *Alterar = nullptr, *Refresh = nullptr, *Filtro = nullptr, *Limpar = nullptr, *Sair = nullptr,
                *BtDurediv = nullptr, *BtGeraNumero = nullptr, *BtCaptura = nullptr, *BtClonar = nullptr,
                *Bloqueio = nullptr, *Desbloqueio = nullptr;
    QStatusBar* Status = nullptr;
    QLabel* StatusPanels[4] = {};
    QWidget* PnGrid = nullptr;
    QTableView* Grid1 = nullptr;
    QTabWidget* Pg = nullptr;
    QWidget* PgComplemento = nullptr;
    QWidget* PgMemo[4] = {};
    QPlainTextEdit* DbMemo[4] = {};
    QWidget* PgRich = nullptr;
    QPlainTextEdit* DBRich = nullptr;
    QWidget* PgImagem = nullptr;
    QFrame* PnFiltroBordero = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class LookupGridModel;
    friend class LookupGridDelegate;
    void build();
    QToolButton* button(const QString& name, const QString& caption, const QString& glyph);
    void runEntry(const EntryDef& def, const QString& parameter);
    bool offer(const char* rule) const;
    void titleCaption(db::Query& dataset, const QString& mode);
    void sizeAndPlace();
    void rowChanged(int row);
    void afterChange();
    void selectCell(int row, int column);
    bool handleKey(QObject* watched, QKeyEvent* event);
    void enterKey(QKeyEvent* event);
    void bindMemos();
    void saveMemo(int index);

    shell::TFormDazivid& hub_;
    std::unique_ptr<TTabela> tabela_;
    db::Query* tabelaAtual_ = nullptr;
    LookupGridModel* model_ = nullptr;
    LookupGridDelegate* delegate_ = nullptr;
    QString nomeTabela_;
    QString tituloTabela_;
    QString filtroTabela_;
    QString campoOrdem_;
    int colunaOrdem_ = 0;
    QStringList camposComplementares_;
    QString memoFields_[4];
    QString richField_;
    QHash<QString, QString> labels_;  // column labels set by the entry
    std::function<void()> after_;     // what the entry sets once the table is bound
    bool modal_ = false;
    bool syncing_ = false;
    bool closing_ = false;
};

} // namespace lookup::internal
