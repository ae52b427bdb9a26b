#include "uCargaReferencias.h"

#include "uCatalogo.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <ibase.h>

using namespace Qt::Literals::StringLiterals;

namespace {
// Walks the rows of a SELECT without parameters as they arrive, inside the transaction running on
// db; for (a great many) rows read once, no record is kept per row. Linha gets the row's values as
// text, CHAR values without their padding (as TKvQuery gives them).
template <class F> void Percorrer(QSqlDatabase& db, const QString& sql, F linha)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    TKvConnection::Verificar(q, q.prepare(sql));
    TKvConnection::Verificar(q, q.exec());
    const QSqlRecord campos = q.record();
    constexpr int SqlText = 452;  // SQL_TEXT, with or without the nullable bit
    QList<bool> ehChar;
    for (int i = 0; i < campos.count(); ++i)
        ehChar << ((campos.field(i).typeID() & ~1) == SqlText);
    QStringList valores;
    valores.resize(campos.count());
    while (q.next()) {
        for (int i = 0; i < valores.size(); ++i) {
            QString v = q.value(i).toString();
            if (ehChar[i]) {
                qsizetype n = v.size();
                while (n > 0 && v.at(n - 1) == u' ')
                    --n;
                v.truncate(n);
            }
            valores[i] = std::move(v);
        }
        linha(std::as_const(valores));
    }
    TKvConnection::Verificar(q, !q.lastError().isValid());
    q.finish();
}
}  // namespace

TReferenciasCatalogo LerReferenciasCatalogo(TKvConnection& Conexao, const TProgressoLeitura& Progresso)
{
    TReferenciasCatalogo r;
    Conexao.Leitura([&](QSqlDatabase& db) {
        int lidos = 0;
        Percorrer(db, Catalogo::ReferenciasDaFaixa(Conexao).SQL, [&](const QStringList& v) {
            r.Codigos << v[0];  // COD_PR, TEXT_PR
            r.Textos << v[1];
            if (Progresso && ++lidos % 256 == 0)
                Progresso();
        });
        // Which references have a thumbnail (the first variant, in variant-code order, that has one).
        Percorrer(db, Catalogo::PrimeirasPadronizacoesComMiniatura(Conexao).SQL,
                  [&](const QStringList& v) { r.ComMiniatura.insert(v[0]); });  // PRODUTO_PP
    });
    return r;
}

TClassificacoes LerClassificacoes(TKvConnection& Erp, const std::function<const QSet<QString>*()>& Apenas,
                                  const TProgressoLeitura& Progresso)
{
    TClassificacoes r;
    Erp.Leitura([&](QSqlDatabase& db) {
        // The code tables once, then the products (one pass, no joins).
        QHash<QString, QString> descricoes[4];  // 03, 05, 06, 70: COD_TA -> DESC_TA
        const QString numeros[4] = {u"03"_s, u"05"_s, u"06"_s, u"70"_s};
        Percorrer(db, Catalogo::TabelasClassificacao(Erp).SQL, [&](const QStringList& v) {
            for (int i = 0; i < 4; ++i)  // NUM_TA, COD_TA, DESC_TA
                if (v[0] == numeros[i])
                    descricoes[i].insert(v[1], v[2]);
        });
        auto descricao = [&](int tabela, const QString& codigo) {
            return codigo.isEmpty() ? QString() : descricoes[tabela].value(codigo);
        };
        const QSet<QString>* apenas = nullptr;
        int lidos = 0;
        // COD_PR, COLECAO_PR, GRUPO_PR, LINHA_PR, MARCA_PR, EMLINHA_PR
        Percorrer(db, Catalogo::ClassificacaoProdutos(Erp).SQL, [&](const QStringList& v) {
            if (!apenas && Apenas)
                apenas = Apenas();
            if (!apenas || apenas->contains(v[0])) {
                TClassificacaoReferencia c;
                c.Colecao = v[1];
                c.Grupo = v[2];
                c.Linha = v[3];
                c.Marca = v[4];
                c.ColecaoDescr = descricao(0, c.Colecao);
                c.LinhaDescr = descricao(1, c.Linha);
                c.GrupoDescr = descricao(2, c.Grupo);
                c.MarcaDescr = descricao(3, c.Marca);
                c.EmLinha = v[5];
                r.insert(v[0], c);
            }
            if (Progresso && ++lidos % 256 == 0)
                Progresso();
        });
        if (!apenas && Apenas)
            apenas = Apenas();
        if (apenas)  // rows kept before the set was known
            r.removeIf([&](const auto& i) { return !apenas->contains(i.key()); });
    });
    return r;
}

namespace {
std::atomic<int> gInstancia{0};  // names the workers' connections
}

// What the two workers and the owner share. The workers hold it too, so it outlives the owner
// only while they finish.
struct TCargaReferencias::TEstado {
    TLocalBanco Catalogo, Erp;
    int ScriptsAntes = 0;

    std::mutex Trava;
    std::condition_variable Mudou;
    bool CatalogoPronto = false, CatalogoLido = false;
    bool ErpPronto = false, ErpLido = false;
    TReferenciasCatalogo DadosCatalogo;
    TClassificacoes DadosErp;
    QString Erro;
    QThread* Destino = nullptr;  // the owner's thread, which may adopt the connections
    QString Entregues[2];        // the connections given to it (catalog, ERP), until adopted or closed

    // Statements running, cancelled from the owner's thread (under Trava).
    std::atomic<bool> Encerrando{false};
    isc_db_handle Handles[2] = {0, 0};
    std::thread Threads[2];

    // Runs in worker k on a connection of its own; the handle is kept for a cancel meanwhile.
    template <class F> void Trabalhar(int k, const TLocalBanco& local, F ler)
    {
        try {
            if (Encerrando.load())
                throw TErroBanco(u"Operação interrompida."_s);
            TKvConnection conexao(u"carga_referencias_%1"_s.arg(++gInstancia));
            conexao.DatabaseName = local.Banco;
            conexao.UserName = local.Usuario;
            conexao.Password = local.Senha;
            conexao.Open();
            {
                const QVariant h = conexao.Banco().driver()->handle();
                std::lock_guard t(Trava);
                Handles[k] = h.isValid() ? isc_db_handle(h.toUInt()) : 0;
            }
            if (Encerrando.load())
                throw TErroBanco(u"Operação interrompida."_s);
            try {
                ler(conexao);
            } catch (...) {
                std::lock_guard t(Trava);
                Handles[k] = 0;
                throw;
            }
            std::lock_guard t(Trava);
            Handles[k] = 0;
        } catch (const std::exception& e) {
            const auto* b = dynamic_cast<const TErroBanco*>(&e);
            std::lock_guard t(Trava);
            if (Erro.isEmpty())
                Erro = b ? b->Mensagem() : QString::fromUtf8(e.what());
        }
    }
    void Cancelar()
    {
        Encerrando = true;
        std::lock_guard t(Trava);
        for (isc_db_handle& h : Handles) {
            if (h) {
                ISC_STATUS_ARRAY status{};
                fb_cancel_operation(status, &h, fb_cancel_raise);
            }
        }
    }
    bool Esperar(const bool& pronto, const std::function<void()>& esperando)
    {
        std::unique_lock t(Trava);
        while (!pronto) {
            if (!esperando) {
                Mudou.wait(t);
                continue;
            }
            Mudou.wait_for(t, std::chrono::milliseconds(3));
            if (pronto)
                break;
            t.unlock();
            esperando();
            t.lock();
        }
        return true;
    }
};

TCargaReferencias::TCargaReferencias(const TLocalBanco& Catalogo, const TLocalBanco& Erp, int ScriptsAntes)
    : FEstado(std::make_shared<TEstado>())
{
    TEstado& e = *FEstado;
    e.Catalogo = Catalogo;
    e.Erp = Erp;
    e.ScriptsAntes = ScriptsAntes;
    e.Destino = QThread::currentThread();
    if (Catalogo.Banco.trimmed().isEmpty()) {
        e.CatalogoPronto = true;
    } else {
        e.Threads[0] = std::thread([s = FEstado] {
            bool lido = false;
            TReferenciasCatalogo dados;
            QString entregue;
            s->Trabalhar(0, s->Catalogo, [&](TKvConnection& c) {
                dados = LerReferenciasCatalogo(c);
                lido = true;
                // The strip's thumbnails are read on it next.
                if (!s->Encerrando.load())
                    entregue = c.Entregar(s->Destino);
            });
            std::lock_guard t(s->Trava);
            s->Entregues[0] = entregue;
            s->DadosCatalogo = std::move(dados);
            s->CatalogoLido = lido;
            s->CatalogoPronto = true;
            s->Mudou.notify_all();
        });
    }
    if (Erp.Banco.trimmed().isEmpty()) {
        e.ErpPronto = true;
    } else {
        e.Threads[1] = std::thread([s = FEstado] {
            bool lido = false;
            TClassificacoes dados;
            QSet<QString> doCatalogo;
            // Only the catalog's references are kept, once their codes have arrived (all are kept
            // when the catalog part failed).
            auto apenas = [&]() -> const QSet<QString>* {
                QStringList codigos;
                {
                    std::lock_guard t(s->Trava);
                    if (!s->CatalogoLido)
                        return nullptr;
                    codigos = s->DadosCatalogo.Codigos;
                }
                doCatalogo = QSet<QString>(codigos.cbegin(), codigos.cend());
                return &doCatalogo;
            };
            QString entregue;
            s->Trabalhar(1, s->Erp, [&](TKvConnection& c) {
                dados = LerClassificacoes(c, apenas);
                // Rows that came before the codes: kept only if the catalog has them.
                {
                    std::unique_lock t(s->Trava);
                    s->Mudou.wait(t, [&] { return s->CatalogoPronto; });
                }
                if (doCatalogo.isEmpty() && apenas())
                    dados.removeIf([&](const auto& i) { return !doCatalogo.contains(i.key()); });
                lido = true;
                // The window's ERP connection need not be opened again: this one is given to it.
                if (!s->Encerrando.load())
                    entregue = c.Entregar(s->Destino);
            });
            std::lock_guard t(s->Trava);
            s->Entregues[1] = entregue;
            s->DadosErp = std::move(dados);
            s->ErpLido = lido;
            s->ErpPronto = true;
            s->Mudou.notify_all();
        });
    }
}

TCargaReferencias::~TCargaReferencias()
{
    FEstado->Cancelar();
    for (std::thread& t : FEstado->Threads)
        if (t.joinable())
            t.join();
    // Given to this thread and not adopted: closed here.
    for (const QString& nome : FEstado->Entregues)
        TKvConnection::Descartar(nome);
}

QString TCargaReferencias::AdotarCatalogo()
{
    std::lock_guard t(FEstado->Trava);
    return std::exchange(FEstado->Entregues[0], QString());
}

QString TCargaReferencias::AdotarErp()
{
    std::lock_guard t(FEstado->Trava);
    return std::exchange(FEstado->Entregues[1], QString());
}

const TLocalBanco& TCargaReferencias::LocalCatalogo() const { return FEstado->Catalogo; }
const TLocalBanco& TCargaReferencias::LocalErp() const { return FEstado->Erp; }
int TCargaReferencias::ScriptsAntes() const { return FEstado->ScriptsAntes; }

bool TCargaReferencias::Catalogo(TReferenciasCatalogo& Dados, const std::function<void()>& Esperando)
{
    FEstado->Esperar(FEstado->CatalogoPronto, Esperando);
    std::lock_guard t(FEstado->Trava);
    if (!FEstado->CatalogoLido)
        return false;
    Dados = FEstado->DadosCatalogo;
    return true;
}

bool TCargaReferencias::Classificacoes(TClassificacoes& Dados, const std::function<void()>& Esperando)
{
    FEstado->Esperar(FEstado->ErpPronto, Esperando);
    std::lock_guard t(FEstado->Trava);
    if (!FEstado->ErpLido)
        return false;
    Dados = FEstado->DadosErp;
    return true;
}

QString TCargaReferencias::Erro() const
{
    std::lock_guard t(FEstado->Trava);
    return FEstado->Erro;
}
