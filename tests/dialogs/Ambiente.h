#pragma once
// A real installation (catalog and ERP databases, opened and upgraded) shared by the tests of
// one mode; each test empties the tables it uses and fills in its own rows.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include "Fixture.h"
#include "TesteMain.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uEsquema.h"
#include "uKvGrade.h"
#include "uServicos.h"

namespace Teste {
struct Ambiente {
    explicit Ambiente(Modo m)
    {
        dir = tmp.filePath(QStringLiteral("inst"));
        Esquema::CriarInstalacao(dir, {1, Senha(m), Prefixo(m)});
        global = std::make_unique<TdmGlobal>(dir);
        externo = std::make_unique<TdmExterno>(global.get());
        global->sqlConn->Open();
        externo->sqlConn->Open();
    }
    QString Arquivo(const char* nome) const { return QDir(dir).filePath(QString::fromLatin1(nome)); }

    QTemporaryDir tmp;
    QString dir;
    std::unique_ptr<TdmGlobal> global;
    std::unique_ptr<TdmExterno> externo;
};

// One installation per mode for the whole run, freed after the tests while the application exists.
inline std::map<Modo, std::unique_ptr<Ambiente>>& Ambientes()
{
    static std::map<Modo, std::unique_ptr<Ambiente>> a;
    [[maybe_unused]] static const bool liberar = RegistrarAoTerminar([] { a.clear(); });
    return a;
}

class Dialogos : public ::testing::TestWithParam<Modo> {
protected:
    void SetUp() override
    {
        if (GetParam() == Modo::Servidor && !ServidorDisponivel())
            GTEST_SKIP() << "sem servidor de teste (GALVORA_TEST_SERVER)";
        auto& a = Ambientes()[GetParam()];
        if (!a)
            a = std::make_unique<Ambiente>(GetParam());
        amb = a.get();
        Catalogo({"DELETE FROM PRODUTO", "DELETE FROM PADRONIZ_PRODUTO"});
        Erp({"DELETE FROM PADRONIZ_PRODUTO", "DELETE FROM PRODUTO", "DELETE FROM TABELA"});
    }
    void TearDown() override
    {
        if (amb)
            BancoVolta();
    }

    void Erp(std::initializer_list<const char*> comandos)
    {
        for (const char* c : comandos)
            amb->externo->sqlConn->ExecutarTexto(QString::fromUtf8(c));
    }
    void Catalogo(std::initializer_list<const char*> comandos)
    {
        for (const char* c : comandos)
            amb->global->sqlConn->ExecutarTexto(QString::fromUtf8(c));
    }
    int ContarCatalogo(const char* sql) { return Contar(*amb->global->sqlConn, QString::fromUtf8(sql)); }

    // The ERP database goes away between two clicks: its connection drops and its file is gone.
    void BancoSome()
    {
        amb->externo->sqlConn->Close();
        ASSERT_TRUE(QFile::rename(amb->Arquivo("erp.fdb"), amb->Arquivo("erp.fora")));
    }
    void BancoVolta()
    {
        if (QFile::exists(amb->Arquivo("erp.fora"))) {
            ASSERT_TRUE(QFile::rename(amb->Arquivo("erp.fora"), amb->Arquivo("erp.fdb")));
        }
    }

    static QStringList Coluna(const TKvTabelaMemoria* t, const char* campo)
    {
        QStringList r;
        for (int i = 0; i < t->RecordCount(); ++i)
            r << t->Valor(i, QString::fromLatin1(campo)).toString();
        return r;
    }
    static void Clicar(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // A click on the tick cell of a row.
    static void ClicarTick(TKvGrade* g, int linha)
    {
        const QRect r = g->visualRect(g->model()->index(linha, g->Tabela()->ColunaTick()));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }
    static QStringList Mostradas()
    {
        QStringList r;
        for (const auto& m : Mensagens::Mostradas())
            r << m.texto;
        return r;
    }

    Ambiente* amb = nullptr;
    ServicosDeTeste servicos;
};

inline std::string NomeParametro(const ::testing::TestParamInfo<Modo>& i) { return NomeModo(i.param); }
}  // namespace Teste
