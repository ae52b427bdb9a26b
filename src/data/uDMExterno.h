#pragma once
// The ERP data module: the ERP connection, its named statements and operations. Reads the ERP;
// writes only the box tables. One instance (dmExterno), user-interface thread only.
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

#include "uBanco.h"

class TdmGlobal;

struct TPadroniz {
    QString Codigo;
    QString Descricao;
};
using TPadronizList = QList<TPadroniz>;

struct TNumero {
    QString Numero;
    qint64 Quantidade = 0;  // a whole number within TdmExterno::FaixaQuantidade
    bool Bloqueado = false;
};
using TNumeracao = QList<TNumero>;

struct TGradeRow {
    int Ordem = 0;
    TNumeracao Numeracao;
};
using TGradeRows = QList<TGradeRow>;

struct TCaixaInfo {
    int Codigo = 0;
    QString Produto;
    QString Descricao;
    QString Exibir;
    TGradeRows Grades;
};
using TCaixas = QList<TCaixaInfo>;

class TdmExterno : public QObject {
    Q_OBJECT
public:
    TdmExterno(TdmGlobal* global, QObject* parent = nullptr);
    ~TdmExterno() override;

    TKvConnection* sqlConn;

    TKvQuery sqlLinhas, sqlGrupos, sqlMarcas, sqlColecao, sqlProdutoInfo, sqlProdutoPadroniz, sqlPadronDescr,
        sqlPesquisarPadronizacao, sqlNumeracao, sqlNumeracaoBloqueio, sqlCaixa, sqlNumeracaoGrupos,
        sqlNumeracaoQuantidade, sqlNumeracaoOrdem, sqlParametro;

    // Where the ERP connection opens when that is known without the access database (the login by
    // Enter: Parametros.ini's DB); an empty Banco otherwise.
    TLocalBanco LocalSemAcesso() const;
    QString Param(const QString& grupo, const QString& param, const QString& def);
    // GEN_ID on this module's connection (::Generator).
    int Generator(const QString& nome, int incremento);
    void Reset(TKvQuery& query);
    TPadronizList Padronizacoes(const QString& produto);
    QString PadronizacaoDescricao(const QString& prod, const QString& padron);
    TNumeracao GradePadronizacao(const QString& prod, const QString& pad);
    TCaixas Caixas(const QString& produto);
    // -1 on any failure (nothing thrown); erro, when given, receives the driver's message.
    int InserirCaixa(const QString& produto, const QString& descricao, QString* erro = nullptr);

    // The writes below share the ERP with other users. Each knows what it hit: a box or grid row
    // another user removed throws TErroBanco of kind Removido (CaixaRemovida, GradeRemovida), and
    // nothing is written under a box that is gone (the box row is read WITH LOCK in the write's own
    // transaction, so it stays until the write commits). Given what the window read (lida), a value
    // is stored only while the row still holds it; otherwise kind Alterado (CaixaAlterada,
    // GradeAlterada) and nothing is stored. Without lida the value is stored over what is there.
    static const QString CaixaRemovida, GradeRemovida, CaixaAlterada, GradeAlterada;

    // An empty tipo keeps the stored kind (a kind this program does not offer stays as it is).
    // lida: the box's description and kind as the window read them (NULL reads as empty).
    void AtualizarCaixa(int codigo, const QString& descricao, const QString& tipo,
                        const TCaixaInfo* lida = nullptr);
    // The box's grid rows first, then the box, in one transaction.
    void ExcluirCaixa(int codigo);
    // All the new row's sizes in one transaction; returns the new row number, -1 on failure and
    // GradeNoLimite when the box's highest row number is already the largest ORDEM_GN holds.
    int InserirCaixaGrade(int caixa, const TNumeracao& numeracao);
    static constexpr int GradeNoLimite = -2;
    // The whole quantities QUANTIDADE_GN holds, from the column's declaration in the ERP
    // (NUMERIC(15,2): -9999999999999 to 9999999999999); read once per module. Quantities read are
    // held to it.
    struct TFaixaQuantidade {
        qint64 Minimo = -9'999'999'999'999;
        qint64 Maximo = 9'999'999'999'999;
    };
    TFaixaQuantidade FaixaQuantidade();
    // Stores the quantity of one size, adding the size to the grid row when it has no row yet.
    // lida: the quantity the window shows for it (as Caixas reads it: NULL or no row is 0).
    void AtualizarCaixaNumero(int caixa, int ordem, const QString& numero, double quantidade,
                              std::optional<double> lida = std::nullopt);
    void ExcluirGaixaGrade(int caixa, int ordem);

private:
    void sqlConnBeforeConnect();
    void sqlConnAfterConnect();
    // Inside a write's transaction: locks the box row; Removido when there is none.
    void TravarCaixa(int codigo);
    TdmGlobal* FGlobal;
    std::optional<TFaixaQuantidade> FFaixaQuantidade;
};
