// The database settings dialog on a real window: what it shows from Parametros.ini and what OK
// writes back, keeping the shared file's other keys.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "uConfigurarBanco.h"
#include "uDmGLobal.h"
#include "uIniFile.h"
#include "uKvButton.h"
#include "uServicos.h"

using namespace Qt::Literals::StringLiterals;

namespace {
void clicar(TKvButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10)); }

QByteArray ler(const QString& p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

TEST(ConfigurarBanco, ShowsTheFileAndWritesKeyAsCHAVEKeepingOtherKeys)
{
    QTemporaryDir dir;
    const QString arq = dir.filePath(u"Parametros.ini"_s);
    {
        QFile f(arq);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "[Paths]\r\nDB=srv/3050:erp.fdb\r\nDB_ZIVOVERO=srv/3050:cat.fdb\r\nACESSO=srv/3050:acesso.fdb\r\n"
            "[Banco]\r\nChave=2\r\n[Outro]\r\nX=1\r\n");
    }
    TfrmConfigurarBanco dlg(dir.path());
    EXPECT_EQ(dlg.windowTitle(), u"Configurações"_s);
    EXPECT_EQ(dlg.size(), QSize(493, 155));
    EXPECT_EQ(dlg.edtBanco->text(), u"srv/3050:erp.fdb"_s);
    EXPECT_EQ(dlg.edtZivovero->text(), u"srv/3050:cat.fdb"_s);
    EXPECT_EQ(dlg.cbChave->currentText(), u"2"_s);

    dlg.show();
    dlg.edtZivovero->setText(u"outro/3050:novo.fdb"_s);
    dlg.cbChave->setCurrentIndex(2);
    clicar(dlg.btOK);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(ler(arq), QByteArray("[Paths]\r\nDB=srv/3050:erp.fdb\r\nDB_ZIVOVERO=outro/3050:novo.fdb\r\n"
                                   "ACESSO=srv/3050:acesso.fdb\r\n[Banco]\r\nCHAVE=3\r\n[Outro]\r\nX=1\r\n"));
    // Every connection still reads the key.
    TIniFile ini(arq);
    EXPECT_EQ(ini.ReadInteger(u"Banco"_s, u"Chave"_s, -1), 3);
}

TEST(ConfigurarBanco, MissingFileShowsExamplesAndCancelWritesNothing)
{
    QTemporaryDir dir;
    TfrmConfigurarBanco dlg(dir.path());
    EXPECT_EQ(dlg.cbChave->currentIndex(), -1);
    EXPECT_TRUE(dlg.edtBanco->text().contains(u'/'));
    EXPECT_TRUE(dlg.edtBanco->text().contains(u':'));
    dlg.show();
    clicar(dlg.btCancelar);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(QFile::exists(dir.filePath(u"Parametros.ini"_s)));
}

TEST(ConfigurarBanco, OkWithoutKeyAsksForItAndStaysOpen)
{
    ServicosDeTeste servicos;
    QTemporaryDir dir;
    TfrmConfigurarBanco dlg(dir.path());
    dlg.show();
    clicar(dlg.btOK);
    EXPECT_EQ(Mensagens::UltimaMensagem(), u"Selecione a chave do banco de dados."_s);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(QFile::exists(dir.filePath(u"Parametros.ini"_s)));

    dlg.cbChave->setCurrentIndex(0);
    clicar(dlg.btOK);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(TIniFile(dir.filePath(u"Parametros.ini"_s)).ReadInteger(u"Banco"_s, u"Chave"_s, -1), 1);
}
