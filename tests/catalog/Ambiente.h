#pragma once
// An installation in a temporary folder (catalog, ERP and access databases on embedded Firebird)
// filled with a small, fixed sample, and the data modules of one "process" on it.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uEsquema.h"

namespace Amostra {
struct TProduto {
    QString Codigo, Linha, Colecao, Grupo, Marca, EmLinha;
    bool NoErp = true;
    QString Texto;
};

// Code tables of the sample ('05' lines, '03' collections, '06' groups, '70' brands).
struct TCodigo {
    const char *Tabela, *Codigo, *Descricao;
};
extern const TCodigo Codigos[];
extern const TProduto Produtos[];
extern const int NumProdutos;
}

class TInstalacaoTeste {
public:
    // Creates the three databases and fills them: users always; the sample when comAmostra. With
    // GALVORA_CATALOG_MODELOS set, copies the ready installations made by CriarModelos instead.
    explicit TInstalacaoTeste(bool comAmostra = true);
    // The same made anew with these options (a server's prefix and password: the databases live
    // on the server, as a studio's do).
    TInstalacaoTeste(bool comAmostra, const Esquema::TOpcoesInstalacao& Opcoes);
    QString Dir() const { return FDir; }
    QString Local(const char* arquivo) const;
    QString Senha() const { return FSenha; }

    // Creates an installation in dir (which must not exist) with users, and the sample when asked.
    static void Criar(const QString& dir, bool comAmostra, const Esquema::TOpcoesInstalacao& Opcoes = {});

    // Runs a statement on one database of the installation ("DB", "DB_ZIVOVERO" or "ACESSO").
    void Executar(const char* banco, const QString& sql, const QVariantList& parametros = {});

private:
    QTemporaryDir FTmp;
    QString FDir;
    QString FSenha;
};

// The two data modules of one process, registered as the program's modules.
class TModulos {
public:
    explicit TModulos(const QString& dir);
    ~TModulos();
    TdmGlobal Global;
    TdmExterno Externo;
};

// Writes DIR/amostra and DIR/vazio, the ready installations the tests copy.
void CriarModelos(const QString& dir);

// A JPEG thumbnail of one colour.
QByteArray ThumbCor(QColor cor);
