#pragma once
// The fiscal menu "Menu Fiscal": fifteen buttons on the main panel, each of
// which runs a reading, report or file at once or opens a small parameter
// panel on the same window.
#include "fiscal/fiscal_api.h"
#include "platform/ui/screen.h"
#include <QStringList>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace fiscal::internal {

class TYancoImp;

class TMenuFiscalPAF : public ui::Screen {
public:
    explicit TMenuFiscalPAF(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TMenuFiscalPAF() override;

    // ------------------------------------------------ navigation
    void SaidaCupomClick();
    void Fechamento();
    void BtnSaidaParcialClick();

    // ------------------------------------------------ main panel
    void BtnPafLmfcClick();
    void BtnPafLmfsClick();
    void BtnPafEspelhoMFDClick();
    void BtnPafLeituraXClick();
    void Button1Click();   // product table
    void Button2Click();   // stock
    void BtMovimentoECFClick();
    void Button4Click();   // payment-forms panel
    void BtnRelDavClick();
    void BtnTransferenciaClick();
    void BtnMesasClick();
    void BtnEncerranteClick(bool withSender = true);
    void Button14Click();  // MFD-file panel
    void BtnIdentificacaoPafClick();
    void BtnAbastecimentoPendenteClick(bool withSender = true);

    // ------------------------------------------------ panel operations
    void MemoriaFiscalSigaClick(bool withSender = true);
    void EspelhoMfdSigaClick();
    void BtnMFDsigaClick();
    void ArqEletMovimentoSigaClick();
    void BtnGerarDavEmitidoSigaClick();
    void BtnPafFormaPagamentoSigaClick();
    void BtnTransferenciaMesa();
    void BtnMesaAberta();

    // Prints the hub's memo as a management report on the printer family.
    void ImprimirMemoApoio();

    // ------------------------------------------------ the records
    QStringList movementRecords(const QDate& first, const QDate& last);
    QString movementFileName() const;
    QStringList productRecords();
    QStringList stockRecords();
    // False (with nothing written) when a row's date is no date.
    bool davRecords(const QString& first, const QString& last, QStringList& records);

    // ------------------------------------------------ controls
    QFrame* PnCupom;
    QPushButton* SaidaCupom;
    QPushButton *BtnPafLmfc, *BtnPafEspelhoMFD, *BtnPafLeituraX, *Button1, *Button2, *BtMovimentoECF, *Button4,
        *BtnRelDav, *BtnTransferencia, *BtnMesas, *BtnEncerrante, *BtnPafLmfs, *Button14, *BtnIdentificacaoPaf,
        *BtnAbastecimentoPendente;

    QFrame* PnMemoriaFiscal;
    QTabWidget* Memoria;
    QWidget *MemoriaData, *MemoriaReducao;
    QLineEdit *InicioMemoria, *FimMemoria, *InicioReducao, *FimReducao;
    QCheckBox *CkSerialDataArquivo, *chkCompletaData, *CkReducaoSerialArquivo, *chkCompletaReducao;

    QFrame* PnEspelhoMFD;
    QTabWidget* EspelhoMfd;
    QWidget *EspelhoMfdData, *EspelhoMfdReducao;
    QLineEdit *edtDataInicioEspMFD, *edtDataFimEspMFD, *edtReducaoInicioEspMfd, *edtReducaoFimEspMfd;

    QFrame* PnRelMovimento;
    QLineEdit *DtInicioArqEletMovimento, *DtFinalArqEletMovimento;
    QProgressBar *Etapa, *Progresso;

    QFrame* pnRelGerencialDavEmitidos;
    QLineEdit *InicioPerDavEmitido, *FinalPerDavEmitido;
    QCheckBox* CkDavArquivo;

    QFrame* PnFormaPagamento;
    QLineEdit *InicioRelFormaPag, *FinalRelFormaPag;

    QFrame* PnRestaurante;
    QLineEdit *InicioRestaurante, *FimRestaurante;
    QPushButton* RestauranteSiga;

    QFrame* PnMFD;
    QLineEdit *InicioMFD, *FimMFD;

    // The Enter button of each parameter panel.
    QPushButton* enterOf(QFrame* panel) const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct PanelSpec;
    QFrame* buildPanel(const QString& name, const QString& title, QWidget* body, void (TMenuFiscalPAF::*enter)());
    void buildMainPanel();
    void buildPanels();
    void showPanel(QFrame* panel);
    void centre();
    QList<QFrame*> panels() const;

    // The run's fiscal state and the configured model.
    FiscalState& state() const;
    QString model() const;
    QString family() const;
    bool isModel(std::initializer_list<const char*> names) const;
    FiscalDriver* driver() const;
    // The first Bematech driver for the family's menu work, whatever driver
    // of the family the run made.
    TYancoImp& bematech();

    // ------------------------------------------------ messages
    QString nickname(const QString& text) const;
    bool ask(const QString& question) const;
    void error(const QString& text, const QString& caption = QStringLiteral("Atenção")) const;
    void success(const QString& text) const;

    // ------------------------------------------------ files
    QString root() const;
    QString txtFolder() const;
    QString txtPath(const QString& name) const;
    // The completion steps: copy into the Txt folder (when a source is
    // given), normalise (with the pauses when asked), sign.
    void completeFile(const QString& source, const QString& name, bool waits, bool normalise = true);
    void GeraAssinaturaPAF(const QString& folder, const QString& name);
    // The library's file on the system drive, whatever the letter case.
    QString driveFile(const QString& windowsPath) const;

    // ------------------------------------------------ readings
    // The reading by the model's rows; true when the printer (or its
    // library) made it, a refusal having shown its message. A model whose
    // driver answers nothing for it is taken at its word.
    bool memoryReadingRows(bool byDate, bool toFile, bool complete, const QString& first, const QString& last);
    // True when the library wrote the file and it was completed.
    bool darumaMemoryFile(int code, bool complete, bool byDate);

    // ------------------------------------------------ company data
    struct Company {
        QString cnpj, ie, im, name;
    };
    Company company();
    QString companyHeader(const QString& kind, const Company& c) const;
    QString companyTrailer(const QString& kind, const Company& c, int count) const;

    void printFuelReport(bool pending, bool withSender);
    void printTablesReport(bool transfers);

    shell::HubContext& hub_;
    std::unique_ptr<TYancoImp> bematech_;
    void (TMenuFiscalPAF::*restaurantEnter_)() = nullptr;
};

} // namespace fiscal::internal
