// The readings of the fiscal menu: the X reading, the fiscal-memory reading
// by date or by reduction (printed or to a file), the detail-memory mirror
// and the detail-memory file.
#include "fiscal/daruma.h"
#include "fiscal/elgin.h"
#include "fiscal/elgintermica.h"
#include "fiscal/epsontermica.h"
#include "fiscal/mp20.h"
#include "fiscal/menu/menufiscal.h"
#include "fiscal/models.h"
#include "fiscal/sweda.h"
#include "fiscal/urano.h"
#include "fiscal/uranotermica.h"
#include "fiscal/yanco.h"
#include "platform/devices/ecf/dll1efc3.h"
#include "platform/devices/ecf/dll32phi.h"
#include "platform/devices/ecf/libcall.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/routines/conversions.h"
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <functional>
#include "shell/cfg.h"

namespace fiscal::internal {

using namespace Qt::StringLiterals;

namespace {

// The printer libraries take plain character pointers. The byte array must be kept in a named
// variable while such a pointer is in use, because constData points into it.
QByteArray latin1(const QString& text) { return text.toLatin1(); }

// "dd/mm/yyyy" as "ddmmyy" or "ddmmyyyy".
QString compactDate(const QString& text, bool longYear)
{
    // For "05/03/2024" the digits are "05032024"; the short form joins the first four and the last
    // two into "050324". The text must have two-digit day and month, since the cut is made by
    // position.
    const QString digits = QString(text).remove(QLatin1Char('/'));
    return longYear ? digits : digits.left(4) + digits.right(2);
}

} // namespace

// ==================================================================== X reading

void TMenuFiscalPAF::BtnPafLeituraXClick()
{
    // Saying no leaves before the port is touched and before the audit entry at the end.
    if (!ask(u", Deseja Imprimir Leitura X ?"_s))
        return;
    if (!AbrePortaFiscal(hub_, u"Leitura X"_s)) {
        error(nickname(u", Erro ao Inicializar Porta da Impressora !!!"_s));
        QApplication::restoreOverrideCursor();
    } else {
        shell::cfg::setText(hub_.settings, shell::cfg::LastBuy, QString());
        FiscalState& s = state();
        // The tests below are separate ifs, not a chain, and pair the configured model with the
        // type of the driver object. For the MP20-FI a driver of another type gives a null
        // pointer, which counts as a communication error; the null test has to stay first because
        // the second operand calls through it.
        auto* mp20 = dynamic_cast<TMp20Imp*>(driver());
        if (isModel({"Bematech - MP20-FI"}) && (!mp20 || !mp20->Mp20PrintXReading())) {
            error(nickname(u", Erro de Comunicação com a Impressora !!!"_s));
            ui::quietAbort();
        }
        if (isModel({"Urano 1EFC"})) {
            // 33 is the only return taken as done. Any other is translated by the driver's
            // TrataRetornoECF into the message shown, and the operation is abandoned.
            s.RetornoEcf = ecf::dll1efc3().Relatorio_XZ("0");
            if (s.RetornoEcf != 33) {
                QString text;
                if (auto* d = dynamic_cast<TUranoImp*>(driver()))
                    d->TrataRetornoECF(s.RetornoEcf, text);
                error(text);
                ui::quietAbort();
            }
        }
        // In the rows that use a cast as their condition, the reading is sent only when model and
        // driver type agree. Otherwise the row does nothing and shows no message.
        if (isModel({"Urano FIT"}))
            if (auto* d = dynamic_cast<TUranoTermicaImp*>(driver()))
                d->PrintXReading();
        if (isModel({"Elgin ECF IF 500 1E", "Mecaf"}))
            if (auto* d = dynamic_cast<TElginImp*>(driver()))
                d->PrintXReading();
        if (isModel({"Elgin FIT"}))
            if (auto* d = dynamic_cast<TElginTermicaImp*>(driver()))
                d->PrintXReading();
        if (isModel({"Daruma FS345", "Daruma FS600"}))
            if (auto* d = dynamic_cast<TDarumaImp*>(driver()))
                d->LeituraX();
        if (isModel({"Schalter 5SFI 1E"})) {
            // Here 0 means done. Another return is shown with its number, but the method carries
            // on instead of aborting.
            s.RetornoEcf = ecf::dll32phi().ecfLeituraX("");
            if (s.RetornoEcf != 0)
                error(u"Retorno Emitindo Leitura (X): "_s + QString::number(s.RetornoEcf));
        }
        if (family() == u"07"_s)
            if (auto* d = dynamic_cast<TSwedaTermicaImp*>(driver()))
                d->LeituraX();
        // This family needs no cast, because bematech() supplies a driver whatever type the run
        // holds. The printer is checked first, and a failed check ends the operation before the
        // command is sent.
        if (family() == u"03"_s) {
            if (!VerificaImpressoraFiscal(hub_))
                ui::quietAbort();
            bematech().LeituraX();
        }
        if (isModel({"Epson TM-T81FII"}))
            if (auto* d = dynamic_cast<TEpsonTermicaImp*>(driver()))
                d->PrintXReading();
    }
    // Stands after both branches, so the entry is written whether or not the port opened. The
    // paths that end in quietAbort are meant not to reach it.
    hub_.auditLog().WriteAuditLog(u"Fiscal"_s, u"Leitura X"_s);
}

// ==================================================================== fiscal memory

void TMenuFiscalPAF::MemoriaFiscalSigaClick(bool withSender)
{
    if (!VerificaImpressoraFiscal(hub_))
        ui::quietAbort();
    // The tab in front decides between dates and reduction numbers, and with it which pair of
    // edits and which file checkbox count. The values of the other tab are ignored.
    const bool byDate = Memoria->currentWidget() == MemoriaData;
    const bool toFile = byDate ? CkSerialDataArquivo->isChecked() : CkReducaoSerialArquivo->isChecked();
    const bool complete = chkCompletaData->isChecked();
    QString first, last;
    if (byDate) {
        first = InicioMemoria->text();
        last = FimMemoria->text();
        shell::ValidateDateText(first, u"a data Início da Memória Fiscal"_s, InicioMemoria);
        shell::ValidateDateText(last, u"a data Fim da Memória Fiscal"_s, FimMemoria);
        PnMemoriaFiscal->hide();
        // withSender set to false drops the question, but only on the date path; the reduction
        // path asks in either case. A refusal goes back through BtnSaidaParcialClick with nothing
        // sent to the printer.
        if (withSender && !ask(u", Deseja Realmente Emitir Leitura da Memória Fiscal ?"_s)) {
            BtnSaidaParcialClick();
            return;
        }
    } else {
        first = InicioReducao->text();
        last = FimReducao->text();
        if (!ask(u", Deseja Realmente Emitir Leitura da Memória Fiscal por Redução ?"_s)) {
            BtnSaidaParcialClick();
            return;
        }
        // Recorded before the reading runs, unlike the reading by date. The different operation
        // name matters: MemoriaFiscalDoMesFeita accepts only "memoria fiscal" once accents and
        // case are removed, so a reading by reduction never counts as the month's reading. That
        // check also looks for the serial at the end of the detail, which is why the date entry
        // finishes with it.
        hub_.auditLog().WriteAuditLog(u"Memoria Fiscal por Redução"_s,
                                      u"Relatório de Memória Fiscal de "_s + first + u" até "_s + last);
        // The port is closed here so that AbrePortaFiscal below opens it anew.
        FechaPortaFiscal(hub_);
    }
    if (!AbrePortaFiscal(hub_, u"Memoria Fiscal"_s)) {
        error(u"Erro ao Inicializar Porta da Impressora !!!"_s);
        QApplication::restoreOverrideCursor();
        BtnSaidaParcialClick();
        return;
    }
    // The reading by date is recorded once made: its entry marks the month's
    // reading of this printer as done, so a refused one is tried again.
    if (memoryReadingRows(byDate, toFile, complete, first, last) && byDate)
        hub_.auditLog().WriteAuditLog(u"Memória Fiscal"_s, u"Relatório de Memória Fiscal por data de "_s + first + u" até "_s +
                                                               last + u" "_s + state().SerieFiscal);
    BtnSaidaParcialClick();
}

// Each row tests the model or family by itself and sets read. If no row matches, or the driver is
// not of the row's type, the answer stays false and the caller records nothing, which leaves the
// month's reading still to be made.
bool TMenuFiscalPAF::memoryReadingRows(bool byDate, bool toFile, bool complete, const QString& first,
                                       const QString& last)
{
    FiscalState& s = state();
    // Used by models that can only print. It is called before the library is, so a request for a
    // file ends with the message and no command reaches the printer.
    auto refuse = [this] {
        error(u"Função não suportada pelo modelo de ECF utilizado"_s);
        ui::quietAbort();
    };
    // Reduction numbers that must be whole numbers.
    auto strictInt = [this](const QString& text) {
        // Spaces around the number are accepted, so " 12 " gives 12, while "12a" or an empty field
        // shows the message and aborts. Without the check, toInt would return 0 and the reading
        // would start from a reduction nobody asked for.
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        if (!ok) {
            error(u"'"_s + text + u"' não é um número de redução válido"_s);
            ui::quietAbort();
        }
        return n;
    };

    bool read = false;
    if (family() == u"25"_s) {
        if (auto* d = dynamic_cast<TDarumaImp*>(driver())) {
            // The choice between the complete and the simplified reading is a setting of the
            // library, not an argument of the reading calls, so it must be set before any of the
            // four below.
            d->RegistryMFDLeituraMFCompleta(complete ? u"1"_s : u"0"_s);
            if (byDate && !toFile) {
                s.RetornoEcf = d->MemoriaFiscalData(first, last);
                read = s.RetornoEcf > 0;
            } else if (byDate) {
                read = darumaMemoryFile(d->MemoriaFiscalArquivoData(first, last), complete, true);
            } else if (!toFile) {
                // Only a positive code counts as made. Zero shows the message here, while a
                // negative one simply returns false.
                const int code = d->MemoriaFiscalReducao(first, last);
                if (code == 0)
                    error(u"Ocorreu um erro ao gerar o arquivo na ECF"_s);
                read = code > 0;
            } else {
                read = darumaMemoryFile(d->MemoriaFiscalArquivoReducao(first, last), complete, false);
            }
        }
    }
    if (isModel({"Urano 1EFC"})) {
        if (toFile)
            refuse();
        // By date the library gets six digits, "050324" for 05/03/2024; by reduction it gets the
        // numbers as typed. The first argument of the call, "0" or "1", tells it which of the two
        // it is receiving.
        const QByteArray a = latin1(byDate ? compactDate(first, false) : first);
        const QByteArray b = latin1(byDate ? compactDate(last, false) : last);
        s.RetornoEcf = ecf::dll1efc3().LeituraMF(byDate ? "0" : "1", a.constData(), b.constData(), 0);
        read = s.RetornoEcf == 33;
        if (!read) {
            QString text;
            if (auto* d = dynamic_cast<TUranoImp*>(driver()))
                d->TrataRetornoECF(s.RetornoEcf, text);
            error(text);
        }
    }
    if (isModel({"Epson TM-T81FII"}))
        if (auto* d = dynamic_cast<TEpsonTermicaImp*>(driver())) {
            // The driver answers nothing of it: the library's return (0 done) tells.
            d->ReadFiscalMemory(first, last, byDate ? 0 : 1, u"c"_s);
            read = s.RetornoFiscal == 0;
        }
    if (isModel({"Elgin FIT"}))
        if (auto* d = dynamic_cast<TElginTermicaImp*>(driver())) {
            read = byDate ? d->ReadFiscalMemoryByDate(first, last, u"c"_s)
                          : d->ReadFiscalMemoryByReduction(first, last, u"c"_s);
        }
    if (isModel({"Urano FIT"}))
        if (auto* d = dynamic_cast<TUranoTermicaImp*>(driver())) {
            // The reduction numbers pass through strictInt, which aborts on bad text before the
            // print call is made. These print methods return no result, so coming back from them
            // is what counts as done.
            if (byDate)
                d->PrintFiscalMemoryByDate(first, last);
            else
                d->PrintFiscalMemoryByReduction(strictInt(first), strictInt(last));
            read = true;
        }
    // The explicit test for an empty model keeps an unconfigured printer out of this row, whatever
    // the list search answers for an empty text.
    if (inList(model(), QLatin1String(kSwedaList)) && !model().isEmpty())
        if (auto* d = dynamic_cast<TSwedaTermicaImp*>(driver())) {
            if (byDate && !toFile)
                read = d->MemoriaFiscalData(first, last);
            else if (byDate)
                read = d->MemoriaFiscalSerialData(first, last, u"c"_s);
            else if (!toFile)
                read = d->MemoriaFiscalReducao(first, last);
            else
                read = d->MemoriaFiscalSerial(first, last, u"c"_s);
        }
    if (isModel({"Elgin ECF IF 500 1E", "Mecaf"}))
        if (auto* d = dynamic_cast<TElginImp*>(driver())) {
            // The name is built from the display date, for example "050324MFR.txt", in the
            // program's own folder. Readings saved on the same day therefore share one file name.
            const QString file = QApplication::applicationDirPath() + u"/"_s +
                                 compactDate(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay), false) + u"MFR.txt"_s;
            // Both numbers are also computed on the date path, where nothing uses them. The date
            // calls get eight digits instead, "05032024" for 05/03/2024.
            const int a = int(shell::ParseIntegerText(first)), b = int(shell::ParseIntegerText(last));
            if (byDate && !toFile)
                read = d->PrintFiscalMemoryByDate(compactDate(first, true), compactDate(last, true));
            else if (byDate)
                read = d->SaveFiscalMemoryByDate(compactDate(first, true), compactDate(last, true), file);
            else if (!toFile)
                read = d->PrintFiscalMemoryByReduction(a, b);
            else
                read = d->SaveFiscalMemoryByReduction(a, b, file);
        }
    if (isModel({"Bematech - MP20-FI"})) {
        // A driver of another type is treated as a failed communication. Since failure aborts,
        // setting read to true below is reached only after a successful call.
        auto* mp20 = dynamic_cast<TMp20Imp*>(driver());
        const bool ok = mp20 && (byDate ? mp20->Mp20PrintFiscalMemoryByDate(first, last, toFile)
                                        : mp20->Mp20PrintFiscalMemoryByReduction(first, last, toFile));
        if (!ok) {
            error(nickname(u", Erro de Comunicação Física com a Impressora !!!"_s));
            ui::quietAbort();
        }
        read = true;
    }
    if (isModel({"Schalter 5SFI 1E"})) {
        if (toFile)
            refuse();
        // The library is given a target path in the Txt folder for both kinds of reading. Its
        // first argument selects the kind: 1 uses the two dates, 2 uses the two reduction numbers
        // and gets empty dates.
        const QByteArray file = latin1(txtPath(u"LMF-Schalter.txt"_s));
        int code = 0;
        if (byDate) {
            const QByteArray a = latin1(compactDate(first, false)), b = latin1(compactDate(last, false));
            code = ecf::dll32phi().ecfLeitMemFisc(1, a.constData(), b.constData(), 1, 10, file.constData());
        } else {
            code = ecf::dll32phi().ecfLeitMemFisc(2, "", "", int(shell::ParseIntegerText(first)),
                                                  int(shell::ParseIntegerText(last)), file.constData());
        }
        read = code == 0;
        // The number is shown on yellow for a reading by date and on red for one by reduction.
        // There is no abort, so the caller gets false and still returns to the main panel.
        if (code != 0)
            ui::ShowMessageBox(u"ecfLeitMemFisc retornou "_s + QString::number(code), u"Atenção"_s, u"OK"_s, 0,
                               byDate ? ui::clYellow : ui::clRed);
    }
    // Listed by model and not by family; the MP20-FI is absent because it has its own row above.
    // The four cases pair print or file with date or reduction, and each method's own answer
    // becomes the result.
    if (isModel({"Yanco 8000", "Bematech - MP2000 TH FI", "Bematech - MP3000 TH FI", "Bematech - MP20-FI 2",
                 "Bematech - MP25-FI 2", "Bematech - MP2100 TH FI", "Bematech - MP6000 TH FI"})) {
        TYancoImp& d = bematech();
        if (byDate && !toFile)
            read = d.MemoriaFiscalData(first, last);
        else if (byDate)
            read = d.MemoriaFiscalSerialData(first, last, u"c"_s);
        else if (!toFile)
            read = d.MemoriaFiscalReducao(first, last);
        else
            read = d.MemoriaFiscalSerial(first, last, u"c"_s);
    }
    return read;
}

bool TMenuFiscalPAF::darumaMemoryFile(int code, bool complete, bool byDate)
{
    // Code 1 means the library left its output in retorno.txt, and 0 is a plain failure. Any other
    // code is handed to the driver's RetornoDaruma for a reading by date, and for a reduction it
    // just returns false.
    state().RetornoEcf = code;
    if (code == 0) {
        error(u"Ocorreu um erro ao gerar o arquivo na ECF"_s);
        return false;
    }
    if (code == 1) {
        // The library writes to the same file for both kinds of reading, so the kind is told only
        // by the name given to the copy: LMFC for the complete one, LMFS otherwise.
        const QString name = complete ? u"LMFC.txt"_s : u"LMFS.txt"_s;
        completeFile(driveFile(u"C:\\retorno.txt"_s), name, true);
        success(u"Arquivo ("_s + name + u") Gerado na Pasta ("_s + root() + u"\\Txt)"_s);
        return true;
    }
    if (byDate)
        if (auto* d = dynamic_cast<TDarumaImp*>(driver()))
            d->RetornoDaruma(code);
    return false;
}

// ==================================================================== MFD mirror

void TMenuFiscalPAF::EspelhoMfdSigaClick()
{
    if (!VerificaImpressoraFiscal(hub_))
        ui::quietAbort();
    hub_.MemoApoio.clear();
    // The existence of this file is the test of success further down, so one left by an earlier
    // reading must go first or it would pass for the new mirror. It is removed before the
    // question, so it is gone even if the user declines.
    QFile::remove(driveFile(u"C:\\retorno.txt"_s));
    const bool byDate = EspelhoMfd->currentWidget() == EspelhoMfdData;
    const QString first = byDate ? edtDataInicioEspMFD->text() : edtReducaoInicioEspMfd->text();
    const QString last = byDate ? edtDataFimEspMFD->text() : edtReducaoFimEspMfd->text();
    if (byDate) {
        if (!ask(u", Deseja Realmente Recuperar o Espelho da MFD ?"_s)) {
            BtnSaidaParcialClick();
            return;
        }
    } else {
        if (!ask(u", Deseja Realmente Gerar o Espelho MFD por Redução ?"_s)) {
            BtnSaidaParcialClick();
            return;
        }
        hub_.auditLog().WriteAuditLog(u"Memoria Fiscal por Redução"_s,
                                      u"Relatório de Memória Fiscal de "_s + first + u" até "_s + last);
        FechaPortaFiscal(hub_);
    }
    if (!AbrePortaFiscal(hub_, QString())) {
        error(u"Erro ao Inicializar Porta da Impressora !!!"_s);
        QApplication::restoreOverrideCursor();
        BtnSaidaParcialClick();
        return;
    }
    if (isModel({"Daruma FS345", "Daruma FS600"})) {
        if (auto* d = dynamic_cast<TDarumaImp*>(driver())) {
            // The driver's outcome is copied from RetornoFiscal to RetornoEcf for the shared
            // state, but it decides nothing here. What counts is whether the library's file
            // appeared.
            d->DownloadEspelhoMFD(first, last);
            state().RetornoEcf = state().RetornoFiscal;
        }
        const QString file = driveFile(u"C:\\retorno.txt"_s);
        if (!QFile::exists(file)) {
            error(u"Ocorreu um erro ao gerar o arquivo na ECF"_s);
        } else {
            // The tab also picks the file name, so a mirror by date and one by reduction can stand
            // side by side in the Txt folder.
            const QString name = byDate ? u"EspelhoData.txt"_s : u"EspelhoCoo.txt"_s;
            completeFile(file, name, true);
            success(u"Arquivo ("_s + name + u") Gerado no Diretório ("_s + root() + u"\\Txt)"_s);
        }
    }
    // These models are turned away only after the question was answered and the port opened. The
    // abort is meant to skip the return to the main panel below, which the Daruma path reaches
    // with or without a file.
    if (isModel({"Urano 1EFC", "Epson TM-T81FII", "Elgin FIT", "Urano FIT", "Elgin ECF IF 500 1E", "Mecaf",
                 "Bematech - MP20-FI", "Schalter 5SFI 1E", "Yanco 8000", "Bematech - MP2000 TH FI",
                 "Bematech - MP3000 TH FI", "Bematech - MP20-FI 2", "Bematech - MP25-FI 2",
                 "Bematech - MP2100 TH FI", "Bematech - MP6000 TH FI"}) ||
        (!model().isEmpty() && inList(model(), QLatin1String(kSwedaList)))) {
        error(u"Função não suportada pelo modelo de ECF utilizado"_s);
        ui::quietAbort();
    }
    BtnSaidaParcialClick();
}

// ==================================================================== MFD file

void TMenuFiscalPAF::BtnMFDsigaClick()
{
    // For any other family the button does nothing and shows no message.
    if (family() != u"03"_s)
        return;
    if (!ask(u", Deseja Gerar Arq MFD ?"_s))
        return;
    bematech().BematechArqMfd(InicioMFD->text(), FimMFD->text());
    const QString source = driveFile(u"C:\\ArquivoMFD-PAF.txt"_s);
    // The call's outcome is judged by the file alone, as with the mirror above.
    if (!QFile::exists(source)) {
        error(u"Ocorreu um erro ao gerar o arquivo na ECF"_s);
        return;
    }
    completeFile(source, u"ArquivoMFD-PAF.txt"_s, false);
    // Removing the source after the copy is what keeps the existence test honest on the next run,
    // since nothing deletes the file before the library is called.
    QFile::remove(source);
    success(u"Arquivo (ArquivoMFD-PAF.txt) Gerado no Diretório ("_s + root() + u"\\Txt)"_s);
}

} // namespace fiscal::internal
