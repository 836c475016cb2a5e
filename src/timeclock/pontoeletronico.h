#pragma once
// The time clock ("Ponto Eletrônico"): the page "Registro de Ponto", where an
// employee picks his name, types his password and punches the first free of
// his day's four slots, and the page "Acesso Completo", the month's sheet of
// one employee with its planned, worked and balance hours, the corrections
// and occurrences an administrator records, the totals and the print.
#include "platform/db/query.h"
#include "platform/ui/screen.h"
#include "timeclock/pontorules.h"
#include <array>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace report {
struct Prepared;
}
namespace ui {
class QueryGridModel;
}

namespace timeclock::internal {

class TPontoEletronico : public ui::Screen {
    Q_OBJECT
public:
    explicit TPontoEletronico(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TPontoEletronico() override;

    // Opens the screen (or brings the open one to the front).
    static TPontoEletronico* Abrir(shell::HubContext& hub, QWidget* parent = nullptr);
    // The opening: the workstation's check, the page it starts on, the rights.
    void FormShow();

    // Registration page.
    void EntraSenha();
    // What an empty list of employees lacks, and where it is set.
    static QString noEmployeeText();
    void RegistraAgora();
    void SigaClick();
    // Sheet page.
    void CbFuncionarioChange();
    void BtMontarFolhaPontoClick();
    void GravarClick();
    void CancelarClick();
    void BtOcorrenciaClick();
    void PreviewClick();
    // A correction typed into the adjustments grid.
    void HoraCerta(const QString& field, const QString& typed);

    // The last printed sheet's pages (none before a print).
    std::shared_ptr<const report::Prepared> lastPrint() const { return lastPrint_; }
    const Totals& totals() const { return totals_; }

    QTabWidget* Pg = nullptr;
    QComboBox* CbNome = nullptr;
    QLabel* DataRegistro = nullptr;
    // Shown while no employee punches the clock: where one is made so.
    QLabel* LbSemFuncionario = nullptr;
    QLineEdit* SenhaAcesso = nullptr;
    std::array<QLineEdit*, 4> slots_{};          // DbEntradaManha, DbSaidaManha, DbEntradaTarde, DbSaidaTarde
    std::array<QPushButton*, 4> siga_{};         // SigaEntradaManha ... SigaSaidaTarde
    std::array<QLabel*, 4> previsto_{};
    QPushButton* AutorizacaoSenhaSaida = nullptr;

    QComboBox* CbFuncionario = nullptr;
    QLineEdit* DataPonto = nullptr;
    QPushButton *BtMontarFolhaPonto = nullptr, *Gravar = nullptr, *Cancelar = nullptr, *BtOcorrencia = nullptr,
                *Preview = nullptr, *Saida = nullptr;
    QTableView *DbgPonto = nullptr, *DbgAjustado = nullptr;
    ui::QueryGridModel *pontoModel = nullptr, *ajustadoModel = nullptr;
    QLineEdit* Ocorrencia = nullptr;
    QLabel *UsuarioOcorrencia = nullptr, *Foto = nullptr;
    QLabel *LbPrevisto = nullptr, *LbRealizado = nullptr, *LbDebito = nullptr, *LbCredito = nullptr, *LbAjustes = nullptr,
           *LbPercentual = nullptr, *LbFaltas = nullptr;

    db::Query Ponto;      // the day's row being punched
    db::Query Folha;      // the sheet grid's rows
    db::Query Ajustado;   // the adjustments grid's rows

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct RowValues {
        QString dia, prev, real, saldo;
        int saldoMinutes = 0;
        bool sunday = false;
    };
    void buildRegistration(QWidget* page);
    void buildSheet(QWidget* page);
    void showDayRow();
    void closeDayRow();
    void refuse(const shell::Refusal& r, QWidget* focus);
    int sheetMonth() const;
    int sheetYear() const;
    QDate workingDate() const;
    void computeRows();
    void showTotals();
    void showAdjustment();
    bool saveSheetRow();
    // Saves the day being adjusted with its checks; false when refused.
    bool saveAdjustment();
    QString sheetSql() const;
    QVariant cellRule(const db::Query& rows, int row, int column, int role, bool sheet) const;

    shell::HubContext& hub_;
    TimeClockRules rules_;
    bool admin_ = false;
    // The employee and month of the sheet loaded: the totals and the print
    // are of it until another is loaded.
    struct Shown {
        QString employee;
        int month = 0, year = 0;
    } shown_;
    // Loads the sheet of that employee and month, with its totals.
    void loadSheet(const Shown& sheet);
    DaySlots daySlots_;
    Totals totals_;
    std::vector<RowValues> values_;
    std::shared_ptr<const report::Prepared> lastPrint_;
};

} // namespace timeclock::internal
