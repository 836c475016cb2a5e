#pragma once
// The label panels of the product register ("Barra": the generation of
// labels from the products; "Config": the workstation's label settings
// with their test print) and the mailing-label set-up of the customer
// register with its test print.
#include "platform/ui/screen.h"
#include <QFrame>
#include <QHash>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace shell {
class HubContext;
}

namespace stock::internal {

class PnCodigoBarra : public QFrame {
    Q_OBJECT
public:
    // `reopen` shows the register's products on a query text; `productColumns`
    // is the register's column list.
    PnCodigoBarra(shell::HubContext& hub, QWidget* screen, QString productColumns,
                  std::function<QString()> registerSql, std::function<void(const QString&)> reopen);
    // The panel of the register (made on first use), reset and shown.
    static PnCodigoBarra* mostrar(shell::HubContext& hub, QWidget* screen, const QString& productColumns,
                                  std::function<QString()> registerSql, std::function<void(const QString&)> reopen);
    // "Siga": the list filled and the generator opened (`modal` false: shown
    // without waiting, for tests).
    void SigaCodigoBarraClick(bool modal = true);

    QRadioButton* CkInterno = nullptr;
    QRadioButton* CkFabrica = nullptr;
    QCheckBox* CkZerar = nullptr;
    QCheckBox* CkUma = nullptr;
    QCheckBox* CkCompras = nullptr;
    QCheckBox* CkEntradas = nullptr;
    QLineEdit* Inicio = nullptr;
    QLineEdit* Fim = nullptr;
    QProgressBar* Gauge = nullptr;

private:
    shell::HubContext& hub_;
    QString columns_;
    std::function<QString()> registerSql_;
    std::function<void(const QString&)> reopen_;
};

// The register's "Configuração do Estoque" with its label tab.
class PnConfigEstoque : public QFrame {
    Q_OBJECT
public:
    PnConfigEstoque(shell::HubContext& hub, QWidget* screen, std::function<void()> assimilate);
    static PnConfigEstoque* mostrar(shell::HubContext& hub, QWidget* screen, std::function<void()> assimilate);

    void load();
    // The visibility rule of the sheet kind.
    void CbTermicaChange();
    // "Salvar": the row written, the register's settings read again, closed.
    void GravarConfigClick();
    bool save();
    // "Testar Código Barra": saved, the list emptied, the generator opened
    // for a test print.
    void GeraCodigoTesteClick(bool modal = true);

    QHash<QString, QLineEdit*> fields;    // by column
    QHash<QString, QCheckBox*> flags;     // by column
    QHash<QString, QLabel*> captions;     // by column
    QComboBox* CbTermica = nullptr;       // ImpressoraBarra

private:
    shell::HubContext& hub_;
    std::function<void()> assimilate_;
};

// The mailing-label set-up ("Configuração de Etiqueta").
class TConfiguracaoEtiqueta : public ui::Screen {
    Q_OBJECT
public:
    TConfiguracaoEtiqueta(shell::HubContext& hub, QWidget* parent = nullptr);
    static void ConfigurarEtiqueta(shell::HubContext& hub, QWidget* parent);

    void load();
    bool GravarClick();
    // "Teste de Impressão": saved, four sample rows added, previewed.
    void ImprimirMalaDiretaClick();

    QFrame* PnConfiguracao = nullptr;
    QHash<QString, QLineEdit*> fields;  // by column

private:
    shell::HubContext& hub_;
};

} // namespace stock::internal
