#pragma once
// The rows the reference strip is built from, and TCargaReferencias, which reads them ahead.
//
// The strip needs the catalog's references (code, text, whether one of its variants has a
// thumbnail) and the ERP classification of each (collection, line, group, brand with their
// descriptions, and the in-line flag). LerReferenciasCatalogo and LerClassificacoes read them on
// any connection; TCargaReferencias reads them on connections of its own in two worker threads,
// started as the login begins, so that the rows travel while the user is checked, the window's
// connections open and the window is built. Whatever it could not read is left to the window,
// which reads it itself and reports what fails as before. The connections it read on are then
// given away (AdotarCatalogo, AdotarErp): the ERP one becomes the window's, the catalog one the
// strip's thumbnail reader's, so that neither opens one more.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "uBanco.h"

class TdmExterno;
class TdmGlobal;

struct TClassificacaoReferencia {
    QString Linha, LinhaDescr, Grupo, GrupoDescr, Colecao, ColecaoDescr, Marca, MarcaDescr, EmLinha;
};
using TClassificacoes = QHash<QString, TClassificacaoReferencia>;  // by product code

struct TReferenciasCatalogo {
    QStringList Codigos, Textos;  // in code order
    QSet<QString> ComMiniatura;   // the references one of whose variants has a thumbnail
};

// What a reading ahead gives the window built on one catalog and one ERP module (Entregar).
struct TReferenciasLidas {
    bool CatalogoLido = false;  // false: the window reads the references itself
    TReferenciasCatalogo Catalogo;
    QString ConexaoCatalogo;           // the open catalog connection the references came on (may be empty)
    bool ClassificacoesLidas = false;  // false: the window reads them on its ERP connection
    TClassificacoes Classificacoes;
};

// Called every few hundred rows while they are read; may be empty.
using TProgressoLeitura = std::function<void()>;

// Catalog: the references in code order and which have a thumbnail, in one transaction.
TReferenciasCatalogo LerReferenciasCatalogo(TKvConnection& Conexao, const TProgressoLeitura& Progresso = {});
// ERP: the classification of the products in the set Apenas gives (of every product when Apenas
// is empty). Apenas is asked again at each row until it gives a set, so the rows keep coming while
// the set is still being read elsewhere; the rows read before it gave one are all kept. One
// transaction.
TClassificacoes LerClassificacoes(TKvConnection& Erp, const std::function<const QSet<QString>*()>& Apenas,
                                  const TProgressoLeitura& Progresso = {});

// ERP: one product's classification (the strip's tile of a product just added); nothing when the
// ERP has no such product.
std::optional<TClassificacaoReferencia> LerClassificacao(TdmExterno& Externo, const QString& Produto);

class TCargaReferencias {
public:
    // Starts reading. An empty Banco leaves that part unread (Catalogo or Classificacoes then
    // answer false at once). ScriptsAntes: how many update scripts the process had run when the
    // reading started (see Atual).
    TCargaReferencias(const TLocalBanco& Catalogo, const TLocalBanco& Erp, int ScriptsAntes);
    // Cancels the statement running, if any, and waits for the workers.
    ~TCargaReferencias();
    TCargaReferencias(const TCargaReferencias&) = delete;
    TCargaReferencias& operator=(const TCargaReferencias&) = delete;

    const TLocalBanco& LocalCatalogo() const;
    const TLocalBanco& LocalErp() const;
    int ScriptsAntes() const;

    // Wait for each part; Esperando runs (on the calling thread) every few milliseconds meanwhile.
    // False when the part was not read (not asked for, or it failed: Erro tells why).
    bool Catalogo(TReferenciasCatalogo& Dados, const std::function<void()>& Esperando = {});
    bool Classificacoes(TClassificacoes& Dados, const std::function<void()>& Esperando = {});
    QString Erro() const;
    // Once Catalogo or Classificacoes answered true: the name of the open connection that part
    // was read on, given to the thread that made this object, for a TKvConnection::Adotar there
    // or to be passed on (empty when there is none). Asked once: the caller then owns it; one not
    // asked for is closed by the destructor.
    QString AdotarCatalogo();
    QString AdotarErp();

    // Gives the window built on Global and Externo, in one call, what serves it: rows read from
    // its databases before no update script ran since, and the connections they came on. The ERP
    // connection becomes Externo's when Externo has none open (its update scripts run then, and
    // ERP rows read before a script ran no longer serve); the catalog one is named in Lidas for
    // the strip's thumbnail reader. AoLerCatalogo runs once the catalog part is decided (read or
    // not), before the ERP part is awaited, so the window can make its tiles meanwhile.
    void Entregar(TdmGlobal& Global, TdmExterno& Externo, TReferenciasLidas& Lidas,
                  const std::function<void()>& AoLerCatalogo = {});

private:
    struct TEstado;
    std::shared_ptr<TEstado> FEstado;
};
