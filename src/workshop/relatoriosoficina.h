#pragma once
// The workshop's report menu ("Geração de Relatórios") and its builders:
// the services and cash movements, profitability, service time, a
// vehicle's history, the contracts that expire, the preventive orders and
// the invoice numbers missing from the orders. Each builder reads the
// orders of the period, fills the run's work tables (`sangriaof`, `fpagar`,
// `analitic`) and lays out its form from them.
#include "platform/ui/screen.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace report {
class BandedReport;
}
namespace reports::internal {
class RunTables;
}
namespace shell {
class HubContext;
}

namespace workshop::internal {

// What the menu's controls hold when a report runs.
struct FiltroOficina {
    QString inicio, fim;          // "dd/mm/yyyy" as typed; a blank first character leaves it out
    QString situacao, empresa, funcionario, placa;
    QString de, ate;              // the invoice number range
    QString legendaPlaca = QStringLiteral("Placa Veículo");
    QString tipoOficina;
    QWidget* campoInicio = nullptr;  // focused when its date is refused
    QWidget* campoFim = nullptr;
    std::function<void(int done, int total)> progresso;
};

using Relatorio = std::shared_ptr<report::BandedReport>;

// The report names as the menu lists them.
namespace relatorio {
inline const QString ContratosVencendo = QStringLiteral("Contratos que estão Vencendo");
inline const QString GerarPreventiva = QStringLiteral("Gerar Ordem de Serviço Preventiva");
inline const QString Historico = QStringLiteral("Histórico de Movimentação por Número do Objeto");
inline const QString CaixaConcluido = QStringLiteral("Movimento diário do Caixa Concluído");
inline const QString CaixaPendente = QStringLiteral("Movimento diário Pendente de Recebimento");
inline const QString Servicos = QStringLiteral("Movimento Geral dos Serviços");
inline const QString NotasFaltantes = QStringLiteral("Notas Fiscais Faltantes");
inline const QString Rentabilidade = QStringLiteral("Rentabilidade por Ordem de Serviço");
inline const QString TempoAtendimento = QStringLiteral("Tempo de Atendimento de Ordem de Serviço");
} // namespace relatorio

// The builders. A refused date stops with the date check's message (a quiet
// abort); a failed query says so and answers null.
Relatorio RelMovimentoServicos(shell::HubContext& hub, reports::internal::RunTables& run, const FiltroOficina& f);
Relatorio RelMovimentoCaixaPendente(shell::HubContext& hub, reports::internal::RunTables& run, const FiltroOficina& f);
Relatorio RelMovimentoCaixaConcluido(shell::HubContext& hub, reports::internal::RunTables& run, const FiltroOficina& f);
Relatorio RelRentabilidade(shell::HubContext& hub, reports::internal::RunTables& run, const FiltroOficina& f);
// Open orders count until `agora`.
Relatorio RelTempoAtendimento(shell::HubContext& hub, reports::internal::RunTables& run, const FiltroOficina& f,
                              const QDateTime& agora);
Relatorio RelHistoricoVeiculo(shell::HubContext& hub, reports::internal::RunTables& run, const FiltroOficina& f);
Relatorio RelContratoVencendo(shell::HubContext& hub, reports::internal::RunTables& run, const FiltroOficina& f);
Relatorio RelNotasAusentes(shell::HubContext& hub, const FiltroOficina& f);
// Writes the preventive orders of the contracted vehicles; answers how many
// were written (-1 when a write failed, after its message).
int RelGerarPreventiva(shell::HubContext& hub, const FiltroOficina& f);

// The seconds of a moment counted with 30-day months and 365-day years.
qint64 segundosOficina(const QDateTime& momento);

class TRelatoriosOficina : public ui::Screen {
    Q_OBJECT
public:
    explicit TRelatoriosOficina(shell::HubContext& hub, QWidget* parent = nullptr);

    // Opens the menu (or brings the open one forward), the report list focused.
    static TRelatoriosOficina* DefineForm(shell::HubContext& hub, QWidget* parent = nullptr);
    void TipoRelatorioClick();
    void SigaRelatorioClick();
    void MudaTitulo(const QString& texto);
    void Restaurar();

    QListWidget* TipoRelatorio = nullptr;
    QGroupBox *Periodo = nullptr, *Selecao = nullptr;
    QLineEdit *DocumentoInicio = nullptr, *DocumentoFim = nullptr, *EdInicio = nullptr, *EdFim = nullptr;
    QComboBox *CbVeiculo = nullptr, *CbSituacao = nullptr, *CbEmpresa = nullptr, *CbFuncionario = nullptr;
    QLabel *LbPlaca = nullptr, *LbSituacao = nullptr, *LbEmpresa = nullptr, *LbFuncionario = nullptr, *LbDe = nullptr,
           *LbAte = nullptr;
    QProgressBar* Progresso = nullptr;
    QPushButton *Siga = nullptr, *Del = nullptr, *Sair = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FiltroOficina filtro() const;
    void carregaVeiculos(const QString& sql);
    shell::HubContext& hub_;
    QString tipoOficina_;
};

} // namespace workshop::internal
