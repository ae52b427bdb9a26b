#pragma once
// A catalog window on a fresh copy of the sample installation, with the message, file and
// clipboard services in test mode and the user's documents folder inside the test's own folder.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "Ambiente.h"
#include "Controles.h"
#include "uIniFile.h"
#include "uItemGaleria.h"
#include "uPaginaFotos.h"
#include "uFaixaReferencias.h"
#include "uPrincipal.h"
#include "uSelecao.h"
#include "uServicos.h"

using namespace Qt::Literals::StringLiterals;

class Galeria : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QStandardPaths reads the documents folder from user-dirs.dirs under XDG_CONFIG_HOME.
        ASSERT_TRUE(QDir().mkpath(tmp.filePath(u"config"_s)));
        QFile dirs(tmp.filePath(u"config/user-dirs.dirs"_s));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + Documentos().toUtf8() + "\"\n");
        dirs.close();
        qputenv("XDG_CONFIG_HOME", tmp.filePath(u"config"_s).toUtf8());

        instalacao =
            Opcoes ? std::make_unique<TInstalacaoTeste>(true, *Opcoes) : std::make_unique<TInstalacaoTeste>();
        modulos = std::make_unique<TModulos>(instalacao->Dir());
        janela = std::make_unique<TfrmGaleria>(&modulos->Global, &modulos->Externo);
        janela->CarregarReferencias();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
        // The thumbnails of the tiles in view arrive from their worker.
        QTRY_VERIFY_WITH_TIMEOUT(!janela->Faixa()->BuscandoMiniaturas(), 60000);
        Mensagens::LimparMostradas();
    }
    void TearDown() override
    {
        janela.reset();
        modulos.reset();
        instalacao.reset();
    }

    QString Documentos() const { return tmp.filePath(u"docs"_s); }
    // A control of the window by its object name; a part of it (a page) by its class.
    template <class T> T* C(const char* nome) const { return Teste::Controle<T>(janela.get(), nome); }
    template <class T> T* Parte() const { return Teste::Parte<T>(janela.get()); }
    TItemGaleria* Ref(const QString& codigo) const
    {
        for (TItemGaleria* t : janela->Faixa()->RefList())
            if (t->Reference() == codigo)
                return t;
        return nullptr;
    }
    TItemGaleria* Pad(const QString& codigo) const
    {
        for (TItemGaleria* t : janela->Selecao()->Padronizacoes())
            if (t->KeyValue() == codigo)
                return t;
        return nullptr;
    }
    // Runs a statement on the catalog ("DB_ZIVOVERO") or the ERP ("DB"); parameters :P0, :P1...
    void Executar(const char* banco, const char* sql, const QVariantList& p = {})
    {
        instalacao->Executar(banco, QString::fromUtf8(sql), p);
    }
    // The rows of a query on the catalog, each as its values in column order.
    QList<QVariantList> Ler(const char* sql, const QVariantList& p = {})
    {
        TKvQuery q(modulos->Global.sqlConn, QString::fromUtf8(sql));
        for (int i = 0; i < p.size(); ++i)
            q.SetParam(u"P%1"_s.arg(i), p[i]);
        q.Open();
        QList<QVariantList> r;
        for (const QSqlRecord& rec : q.Linhas()) {
            QVariantList linha;
            for (int c = 0; c < rec.count(); ++c)
                linha << rec.value(c);
            r << linha;
        }
        return r;
    }
    QVariant Valor(const char* sql, const QVariantList& p = {})
    {
        const auto r = Ler(sql, p);
        return r.isEmpty() ? QVariant() : r.first().value(0);
    }

    // Answers the next modal dialog of type D (found by polling while it is being shown) with
    // acao; a dialog of another type, or none, fails the test and is closed.
    template <class D> void AoAbrir(std::function<void(D*)> acao)
    {
        auto* timer = new QTimer;
        auto tentativas = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, [timer, tentativas, acao] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m && ++*tentativas < 500)
                return;
            timer->stop();
            timer->deleteLater();
            if (auto* d = qobject_cast<D*>(m)) {
                acao(d);
            } else {
                ADD_FAILURE() << "janela modal esperada não apareceu";
                if (m)
                    m->close();
            }
        });
        timer->start(5);
    }

    // Set before SetUp for an installation made with these options (on the test server).
    std::optional<Esquema::TOpcoesInstalacao> Opcoes;
    QTemporaryDir tmp;
    ServicosDeTeste servicos;
    std::unique_ptr<TInstalacaoTeste> instalacao;
    std::unique_ptr<TModulos> modulos;
    std::unique_ptr<TfrmGaleria> janela;
};
