#include "uCargaReferencias.h"

#include "uCatalogo.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"

#include <QSqlDriver>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <ibase.h>

using namespace Qt::Literals::StringLiterals;

TReferenciasCatalogo LerReferenciasCatalogo(TKvConnection& Conexao, const TProgressoLeitura& Progresso)
{
    TReferenciasCatalogo r;
    Conexao.Leitura([&](QSqlDatabase&) {
        int lidos = 0;
        Catalogo::ReferenciasDaFaixa(Conexao).Percorrer([&](const QStringList& v) {
            r.Codigos << v[0];  // COD_PR, TEXT_PR
            r.Textos << v[1];
            if (Progresso && ++lidos % 256 == 0)
                Progresso();
        });
        // Which references have a thumbnail (the first variant, in variant-code order, that has one).
        Catalogo::PrimeirasPadronizacoesComMiniatura(Conexao).Percorrer(
            [&](const QStringList& v) { r.ComMiniatura.insert(v[0]); });  // PRODUTO_PP
    });
    return r;
}

TClassificacoes LerClassificacoes(TKvConnection& Erp, const std::function<const QSet<QString>*()>& Apenas,
                                  const TProgressoLeitura& Progresso)
{
    TClassificacoes r;
    Erp.Leitura([&](QSqlDatabase&) {
        // The code tables once, then the products (one pass, no joins).
        QHash<QString, QString> descricoes[4];  // 03, 05, 06, 70: COD_TA -> DESC_TA
        const QString numeros[4] = {u"03"_s, u"05"_s, u"06"_s, u"70"_s};
        Catalogo::TabelasClassificacao(Erp).Percorrer([&](const QStringList& v) {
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
        Catalogo::ClassificacaoProdutos(Erp).Percorrer([&](const QStringList& v) {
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
    });
    return r;
}

namespace {
std::atomic<int> gInstancia{0};  // names the workers' connections
}

// What the two workers and the owner share. The workers hold it too, so it outlives the owner
// only while they finish. Part k: 0 the catalog, 1 the ERP.
struct TCargaReferencias::TEstado {
    TLocalBanco Locais[2];
    int ScriptsAntes = 0;
    QThread* Destino = nullptr;  // the owner's thread, which may adopt the connections

    std::mutex Trava;
    std::condition_variable Mudou;
    // Under Trava. A part's data is written by its worker before Lido, and read after it.
    bool Pronto[2] = {false, false}, Lido[2] = {false, false};
    QString Entregues[2];  // the connections given to Destino, until adopted or closed
    QString Erro;
    isc_db_handle Handles[2] = {0, 0};  // of the statements running, for a cancel

    TReferenciasCatalogo DadosCatalogo;
    TClassificacoes DadosErp;
    std::atomic<bool> Encerrando{false};
    std::thread Threads[2];

    // Runs in worker k: opens a connection of its own, reads with ler, gives the connection to
    // Destino and tells the owner (also when anything failed: Erro says why).
    template <class F> void Trabalhar(int k, F ler)
    {
        bool lido = false;
        QString entregue;
        try {
            if (Encerrando.load())
                throw TErroBanco(u"Operação interrompida."_s);
            TKvConnection conexao(u"carga_referencias_%1"_s.arg(++gInstancia));
            conexao.DatabaseName = Locais[k].Banco;
            conexao.UserName = Locais[k].Usuario;
            conexao.Password = Locais[k].Senha;
            conexao.Open();
            GuardarHandle(k, conexao.Banco().driver()->handle());
            try {
                if (Encerrando.load())
                    throw TErroBanco(u"Operação interrompida."_s);
                ler(conexao);
            } catch (...) {
                GuardarHandle(k, {});
                throw;
            }
            GuardarHandle(k, {});
            lido = true;
            if (!Encerrando.load())
                entregue = conexao.Entregar(Destino);
        } catch (const std::exception& e) {
            const auto* b = dynamic_cast<const TErroBanco*>(&e);
            std::lock_guard t(Trava);
            if (Erro.isEmpty())
                Erro = b ? b->Mensagem() : QString::fromUtf8(e.what());
        }
        std::lock_guard t(Trava);
        Entregues[k] = entregue;
        Lido[k] = lido;
        Pronto[k] = true;
        Mudou.notify_all();
    }
    void GuardarHandle(int k, const QVariant& h)
    {
        std::lock_guard t(Trava);
        Handles[k] = h.isValid() ? isc_db_handle(h.toUInt()) : 0;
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
    // Waits for part k; esperando (if any) runs every few milliseconds meanwhile. Answers Lido.
    bool Esperar(int k, const std::function<void()>& esperando)
    {
        std::unique_lock t(Trava);
        while (!Pronto[k]) {
            if (!esperando) {
                Mudou.wait(t);
                continue;
            }
            Mudou.wait_for(t, std::chrono::milliseconds(3));
            if (Pronto[k])
                break;
            t.unlock();
            esperando();
            t.lock();
        }
        return Lido[k];
    }
};

std::optional<TClassificacaoReferencia> LerClassificacao(TdmExterno& Externo, const QString& Produto)
{
    TKvQuery& q = Externo.sqlProdutoInfo;
    q.Close();
    q.SetParam(u"PRODUTO"_s, Produto);
    q.Open();
    std::optional<TClassificacaoReferencia> r;
    if (!q.IsEmpty())
        r = TClassificacaoReferencia{q.AsString(u"LINHA_PR"_s),   q.AsString(u"LINHA_DESCRICAO"_s),
                                     q.AsString(u"GRUPO_PR"_s),   q.AsString(u"GRUPO_DESCRICAO"_s),
                                     q.AsString(u"COLECAO_PR"_s), q.AsString(u"COLECAO_DESCRICAO"_s),
                                     q.AsString(u"MARCA_PR"_s),   q.AsString(u"MARCA_DESCRICAO"_s),
                                     q.AsString(u"EMLINHA_PR"_s)};
    q.Close();
    return r;
}

TCargaReferencias::TCargaReferencias(const TLocalBanco& Catalogo, const TLocalBanco& Erp, int ScriptsAntes)
    : FEstado(std::make_shared<TEstado>())
{
    TEstado& e = *FEstado;
    e.Locais[0] = Catalogo;
    e.Locais[1] = Erp;
    e.ScriptsAntes = ScriptsAntes;
    e.Destino = QThread::currentThread();
    e.Pronto[0] = Catalogo.Banco.trimmed().isEmpty();
    e.Pronto[1] = Erp.Banco.trimmed().isEmpty();
    if (!e.Pronto[0])
        e.Threads[0] = std::thread([s = FEstado] {
            // The strip's thumbnails are read on the connection next.
            s->Trabalhar(0, [&](TKvConnection& c) { s->DadosCatalogo = LerReferenciasCatalogo(c); });
        });
    if (!e.Pronto[1])
        e.Threads[1] = std::thread([s = FEstado] {
            // Only the catalog's references are kept, once their codes have arrived (all are kept
            // when the catalog part failed). The window's ERP connection is the one read on.
            QSet<QString> doCatalogo;
            auto apenas = [&]() -> const QSet<QString>* {
                {
                    std::lock_guard t(s->Trava);
                    if (!s->Lido[0])
                        return nullptr;
                }
                doCatalogo =
                    QSet<QString>(s->DadosCatalogo.Codigos.cbegin(), s->DadosCatalogo.Codigos.cend());
                return &doCatalogo;
            };
            s->Trabalhar(1, [&](TKvConnection& c) {
                TClassificacoes dados = LerClassificacoes(c, apenas);
                // Rows that came before the codes: kept only if the catalog has them.
                s->Esperar(0, {});
                if (const QSet<QString>* codigos = apenas())
                    dados.removeIf([&](const auto& i) { return !codigos->contains(i.key()); });
                s->DadosErp = std::move(dados);
            });
        });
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

const TLocalBanco& TCargaReferencias::LocalCatalogo() const { return FEstado->Locais[0]; }
const TLocalBanco& TCargaReferencias::LocalErp() const { return FEstado->Locais[1]; }
int TCargaReferencias::ScriptsAntes() const { return FEstado->ScriptsAntes; }

bool TCargaReferencias::Catalogo(TReferenciasCatalogo& Dados, const std::function<void()>& Esperando)
{
    if (!FEstado->Esperar(0, Esperando))
        return false;
    Dados = FEstado->DadosCatalogo;
    return true;
}

bool TCargaReferencias::Classificacoes(TClassificacoes& Dados, const std::function<void()>& Esperando)
{
    if (!FEstado->Esperar(1, Esperando))
        return false;
    Dados = FEstado->DadosErp;
    return true;
}

void TCargaReferencias::Entregar(TdmGlobal& Global, TdmExterno& Externo, TReferenciasLidas& Lidas,
                                 const std::function<void()>& AoLerCatalogo)
{
    TKvConnection* erp = Externo.sqlConn;
    const bool serve =
        ScriptsAntes() == Global.ScriptsExecutados && LocalCatalogo().Banco == Global.sqlConn->DatabaseName &&
        LocalErp().Banco == (erp->Connected() ? erp->DatabaseName : Externo.LocalSemAcesso().Banco);
    Lidas.CatalogoLido = serve && Catalogo(Lidas.Catalogo);
    if (Lidas.CatalogoLido)
        Lidas.ConexaoCatalogo = AdotarCatalogo();
    if (AoLerCatalogo)
        AoLerCatalogo();
    Lidas.ClassificacoesLidas = serve && Classificacoes(Lidas.Classificacoes);
    if (Lidas.ClassificacoesLidas && !erp->Connected()) {
        const QString nome = AdotarErp();
        if (!nome.isEmpty()) {
            erp->DatabaseName = LocalErp().Banco;
            erp->UserName = LocalErp().Usuario;
            erp->Password = LocalErp().Senha;
            erp->Adotar(nome);
        }
        Lidas.ClassificacoesLidas = ScriptsAntes() == Global.ScriptsExecutados;
    }
}

QString TCargaReferencias::Erro() const
{
    std::lock_guard t(FEstado->Trava);
    return FEstado->Erro;
}
