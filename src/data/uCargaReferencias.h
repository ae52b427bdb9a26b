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

#include "uBanco.h"

struct TClassificacaoReferencia {
    QString Linha, LinhaDescr, Grupo, GrupoDescr, Colecao, ColecaoDescr, Marca, MarcaDescr, EmLinha;
};
using TClassificacoes = QHash<QString, TClassificacaoReferencia>;  // by product code

struct TReferenciasCatalogo {
    QStringList Codigos, Textos;  // in code order
    QSet<QString> ComMiniatura;   // the references one of whose variants has a thumbnail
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

private:
    struct TEstado;
    std::shared_ptr<TEstado> FEstado;
};
