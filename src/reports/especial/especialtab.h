#pragma once
// The report centre's tab "Especial": the file generators, accounting
// exports and maintenance utilities in one sorted list, the panel that
// shows the parameter pages each one reads, the document filter over them
// and the dispatcher that runs one routine per item.
#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;

namespace shell {
class HubContext;
}

namespace reports::internal {

class TMenuRelatorio;

// The thirty-one items of the list.
const QStringList& especialItems();
// The routine an item runs ("" for none); the accounting item names its
// export by the page and radio button given.
QString especialRoutine(const QString& item, const QString& accountingPage = {}, const QString& accountingChoice = {});

class EspecialTab : public QWidget {
    Q_OBJECT
public:
    EspecialTab(shell::HubContext& hub, TMenuRelatorio& centre, QWidget* parent = nullptr);

    // The panel of the selected item; the centre calls it when the tab
    // becomes active, after it selected the first item.
    void SelecaoEspecial();
    // The tab became the active page: its first item selected, its panel
    // shown and the list focused.
    void activate();
    // Runs the selected item's routine.
    void RelatorioEspecial();
    // Builds DocumentFilter over the visible controls; an invalid typed date
    // shows its message and ends the event quietly.
    void FiltroEspecial();
    void CkEscolherArquivoClick();
    void Tipo60AClick();
    // The branch price queue `precos` in the lookup-table editor, to be
    // reviewed before the file is made.
    void BtPrecosClick();
    void GerarSintegra2002();
    // The file in its current layout: the same run with the options of
    // the "Opção" list and the records 60D, 70 of transport services and 71.
    void GerarSintegraAtual();
    // The data checks and corrections; false for a routine that is none of
    // them.
    bool runMaintenance(const QString& routine);

    QString DocumentFilter;
    QString selectedItem() const;
    // Whether the panel leaves a control on the tab, and whether a page's
    // tab is shown.
    bool shown(const QString& name) const;
    bool pageShown(const QString& name) const;
    // The routines the last runs called (stand-ins included).
    const QStringList& ran() const { return ran_; }

private:
    void build();
    void loadCompanies();
    // Runs the stock tab's fiscal inventory at the inventory date in its
    // "Sintegra" mode, for the records 74, with only `company` checked
    // when it is not empty; answers the inventory table's name.
    QString sintegraInventory(const QString& company);
    // The restaurant's two sales adjustments, with the centre's gauge.
    void runRestaurantAdjust(const QString& routine);
    void gerarSintegra(bool current);
    // The company the selector names when it is shown ("" otherwise).
    QString chosenCompany() const;
    // Whether the company typed, if any, is one of the selector's list (the
    // companies the user may see); otherwise the user is told and the
    // selector takes the focus.
    bool companyOfTheList();
    // EdTamanho rewritten as a whole number.
    int codeLength();
    template <class T>
    T* c(const QString& name) const { return findChild<T*>(name); }

    shell::HubContext& hub_;
    TMenuRelatorio& centre_;
    QListWidget* TipoEspecial = nullptr;
    QComboBox* CbEmpresaTxt = nullptr;
    QTabWidget* PaginaEspecial = nullptr;
    QPlainTextEdit* MemoSintegra = nullptr;
    QString fileFilter_ = QStringLiteral("All (*.frm)|*.frm");
    QStringList ran_;
};

} // namespace reports::internal
