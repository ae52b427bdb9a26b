#pragma once
// The trash ("Lixeira"): every removal first copies the rows it is about to take (every column,
// BLOBs included, of every row the deletion cascade reaches) into the catalog tables LIXEIRA (one
// entry per removal: when, who, what, from where) and LIXEIRA_LINHA (one serialized row each, in
// the order they go back: parents first), in the same transaction as the removal. A restore puts
// every row back with its keys and values in one transaction and then drops the entry; the change
// stamps are set by the tables' own triggers, as for any insert.
//
// Boxes live in the ERP: their rows are read and removed in the ERP transaction, and the entry is
// committed in the catalog right before the ERP commits (an ERP commit that fails then takes the
// entry back out), so a removal never happens without its entry; restoring commits the ERP rows
// before the entry is dropped, so rows are never lost either.
//
// Errors are TErroBanco: Removido when the entry is gone (restored or deleted by someone else),
// Duplicado when a key is taken (nothing restored), TFaltaPai when a parent no longer exists.
// User-interface thread, except ExpurgarEmSegundoPlano.
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "uBanco.h"

class TdmExterno;
class TdmGlobal;

namespace Lixeira {

// What a removal took, as stored in TIPO_LX.
enum class TTipo { Produto, Padronizacao, Foto, Detalhe, Informativo, Marketing, Caixa };
QString CodigoTipo(TTipo Tipo);  // "PRODUTO", "PADRONIZACAO", ...
QString NomeTipo(TTipo Tipo);    // "Produto", "Padronização", ...
QString NomeTipo(const QString& Codigo);
QList<TTipo> Tipos();

// One removed row: its table, its columns with their values (NULL kept) and how it goes back
// ('I': inserted again; 'A': its columns written onto the row that is still there, as for a photo).
struct TLinha {
    QChar Banco = u'C';  // 'C' catalog, 'E' ERP
    QString Tabela;
    QChar Modo = u'I';
    QList<QPair<QString, QVariant>> Valores;
    QVariant Valor(const QString& Coluna) const;
};

// A trash entry as listed.
struct TEntrada {
    int Codigo = 0;
    QDateTime Quando;
    QString Usuario, Tipo, Referencia, Descricao, Origem;
    int Linhas = 0;
};

// The rows a removal is about to take, read in its own transaction, and the entry made of them.
class TCopia {
public:
    TCopia(TTipo Tipo, QString Origem);
    // Adds every row of Tabela matching Where (with its parameters), read in db's transaction.
    // Colunas: only these columns (with Modo 'A'); empty: every column.
    void Ler(QSqlDatabase& db, const QString& Tabela, const QString& Where,
             const QList<QPair<QString, QVariant>>& Parametros, QChar Banco = u'C',
             const QStringList& Colunas = {}, QChar Modo = u'I');
    bool Vazia() const { return FLinhas.isEmpty(); }
    const QList<TLinha>& Linhas() const { return FLinhas; }
    QString Referencia, Descricao;
    // Writes the entry and its rows in db's (catalog) transaction; answers the entry's code.
    int Gravar(QSqlDatabase& db, TdmGlobal& Global) const;

private:
    TTipo FTipo;
    QString FOrigem;
    QList<TLinha> FLinhas;
};

// What each removal takes, read into Copia inside the removal's transaction before it deletes
// (db: the catalog's, or the ERP's for a box), with the entry's reference and readable line.
// Nothing is read when the row is already gone.
void CopiarProduto(QSqlDatabase& db, TCopia& Copia, const QString& Produto);
void CopiarPadronizacao(QSqlDatabase& db, TCopia& Copia, int Codigo);
void CopiarFoto(QSqlDatabase& db, TCopia& Copia, const QString& Produto, const QString& Padronizacao);
void CopiarDetalhe(QSqlDatabase& db, TCopia& Copia, int Codigo);
void CopiarInformativo(QSqlDatabase& db, TCopia& Copia, int Codigo);
void CopiarMarketing(QSqlDatabase& db, TCopia& Copia, int Codigo);
void CopiarCaixa(QSqlDatabase& erp, TCopia& Copia, int Codigo);

// Announces the entries a removal just stored (after its commit), for the undo bar.
class TAvisos : public QObject {
    Q_OBJECT
signals:
    void Guardadas(const QList<int>& Codigos, const QString& Texto);
};
TAvisos& Avisos();
void Avisar(const QList<int>& Codigos, const QString& Texto);

// The person and place a removal is stored with: the logged-in user (the system's account when
// nobody logged in, as on the command line) and this computer.
QString Usuario(TdmGlobal& Global);

// Entries, newest first; Tipo ("" any) and Referencia (contained, "" any) filter them.
QList<TEntrada> Entradas(TdmGlobal& Global, const QString& Tipo = {}, const QString& Referencia = {});
// The stored rows of one entry, in order (Removido when the entry is gone).
QList<TLinha> LinhasDaEntrada(TdmGlobal& Global, int Codigo);

// A restore that needs a parent that no longer exists. Entradas: the entries that hold it (to be
// restored first, newest first); empty when the trash does not have it.
class TFaltaPai : public TErroBanco {
public:
    TFaltaPai(const QString& Mensagem, QList<int> Entradas);
    QList<int> Entradas;
};

// What a restore brought back, for a window to show it: the kind and the keys of the entry's own
// first row (the product; the variant of a variant, photo, detail, callout or box; the detail,
// callout, marketing item or box code). A callout names its detail and that detail's variant.
struct TRestaurado {
    TTipo Tipo = TTipo::Produto;
    QString Referencia, Padronizacao;
    int Codigo = 0;   // COD_DT, COD_IF, COD_MK or COD_PG; 0 for a product, variant or photo
    int Detalhe = 0;  // a callout's detail
};

// Restores one entry (and, with ComPais, first the entries that hold its missing parents), then
// drops them. Externo is needed for ERP rows. Throws as described above; nothing is restored then.
TRestaurado Restaurar(TdmGlobal& Global, TdmExterno* Externo, int Codigo, bool ComPais = false);
// Deletes an entry for good (Removido when someone else took it first).
void ExcluirDefinitivamente(TdmGlobal& Global, int Codigo);
// Deletes the entries older than Dias days; answers how many.
int Expurgar(TKvConnection& Conexao, int Dias);
// Days entries are kept: Parametros.ini, [Lixeira] Dias (30 when missing or invalid).
int DiasRetencao(TdmGlobal& Global);
// Expurgar on a connection of its own on a worker thread; Fim (may be empty) runs on that thread
// with the count (-1 on failure) and the error text.
void ExpurgarEmSegundoPlano(const TLocalBanco& Local, int Dias,
                            std::function<void(int Quantos, const QString& Erro)> Fim = {});

}  // namespace Lixeira
