#pragma once
// The demo's sample of a footwear maker, as plain values: code tables, ERP products with their
// variants and sizes, the catalogue's choice of products, the boxes and the users. Deterministic:
// the same sample every time, so the README and the tests can rely on it.
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include "uDemoFotos.h"

namespace DemoDados {
struct TCodigo {
    QString Tabela;  // NUM_TA
    QString Codigo;  // COD_TA
    QString Descricao;
};

struct TVariante {
    QString Codigo;
    QString Cor;        // DESC_PA: the colour's name
    QString Descricao;  // DESC_PP: material and colour
    QColor Principal, Detalhe;
    bool Bloqueada = false;
    bool Personalizada = false;
    QStringList TamanhosBloqueados;
};

struct TProduto {
    QString Codigo, Descricao, Colecao, Grupo, Linha, Marca, Tamanho, TamIni, TamFim;
    QString EmLinha = QStringLiteral("S");
    QString Galvora = QStringLiteral("S");
    QStringList Faixa;  // the sizes from TamIni to TamFim
    DemoFotos::TModelo Modelo = DemoFotos::TModelo::Tenis;
    int Estilo = 0;
    QList<TVariante> Variantes;
};

struct TGradeCaixa {
    QList<int> Quantidades;  // one per size of the owner's range
};

struct TCaixa {
    QString Produto, Descricao, Tipo;  // Tipo: 'P', 'G' or 'L'
    QList<TGradeCaixa> Grades;
};

struct TItemCatalogo {
    int Produto = 0;  // index into TAmostra::Produtos
    QString Texto;    // TEXT_PR; empty: NULL
    bool ComFotos = true;
    QList<int> Variantes;  // indexes into the product's variants
    QList<int> SemFoto;    // variants without a photo (indexes into Variantes)
    QList<int> Ocultas;    // variants with ENVIAR_ZIVOVERO_PP 'N' (indexes into Variantes)
};

struct TUsuario {
    QString Nome, Senha, Grupos;
    bool Permitido = false;
};

struct TOpcao {
    QString Grupo, Opcao;
};

struct TAmostra {
    QList<TCodigo> Codigos;
    QList<TProduto> Produtos;
    QList<TCaixa> Caixas;
    QList<TItemCatalogo> Catalogo;
    QList<TUsuario> Usuarios;
    QList<TOpcao> Opcoes;
};

TAmostra Gerar();
}
