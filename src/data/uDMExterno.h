#pragma once
// The ERP data module: the ERP connection, its named statements and operations. Reads the ERP;
// writes only the box tables. One instance (dmExterno), user-interface thread only.
#include <QList>
#include <QObject>
#include <QString>

#include "uBanco.h"

class TdmGlobal;

struct TPadroniz {
    QString Codigo;
    QString Descricao;
};
using TPadronizList = QList<TPadroniz>;

struct TNumero {
    QString Numero;
    int Quantidade = 0;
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
        sqlNumeracaoQuantidade, sqlNumeracaoOrdem, sqlParametro, sqlGenerator;

    QString Param(const QString& grupo, const QString& param, const QString& def);
    int Generator(const QString& nome, int incremento);
    void Reset(TKvQuery& query);
    TPadronizList Padronizacoes(const QString& produto);
    QString PadronizacaoDescricao(const QString& prod, const QString& padron);
    TNumeracao GradePadronizacao(const QString& prod, const QString& pad);
    TCaixas Caixas(const QString& produto);
    int InserirCaixa(const QString& produto, const QString& descricao);
    void AtualizarCaixa(int codigo, const QString& descricao, const QString& tipo);
    void ExcluirCaixa(int codigo);
    int InserirCaixaGrade(int caixa, const TNumeracao& numeracao);
    void AtualizarCaixaNumero(int caixa, int ordem, const QString& numero, double quantidade);
    void ExcluirGaixaGrade(int caixa, int ordem);

private:
    void sqlConnBeforeConnect();
    void sqlConnAfterConnect();
    TdmGlobal* FGlobal;
};
