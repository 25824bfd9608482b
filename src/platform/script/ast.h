// The syntax tree of a script. The parser builds it with source positions; the resolver fills in the
// binding fields (slots, routines, host entries) so that evaluation never looks a name up by text.
#pragma once

#include "platform/script/declared_type.h"
#include "platform/script/script_error.h"
#include "platform/script/value.h"

#include <memory>
#include <vector>

namespace kirn::script {

class ScriptClass;
struct ScriptMember;
struct RoutineDecl;

enum class ExprKind {
    Literal,
    Name,
    Call,
    Member,
    Index,
    Unary,
    Binary,
    AndThen,
    OrElse,
    In,
    ArrayLiteral,
    WidthFormat,
    ClassTest,
};

enum class UnaryOp { Negate, Plus, Not };
enum class BinaryOp {
    Add,
    Subtract,
    Multiply,
    Divide,
    IntDivide,
    Modulo,
    Shl,
    Shr,
    And,
    Or,
    Xor,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
};

// How evaluation reads an operand in place, without a copy; decided by the resolver.
enum class OperandAccess : quint8 {
    None, // any other node: evaluated into a value
    Fixed, // a literal or constant: fixedValue
    Local, // a variable of the running routine (a NameExpr's index)
    Variable, // another plain variable: of an outer routine, a var parameter or a global
};

struct Expr {
    explicit Expr(ExprKind k, SourcePos p)
        : kind(k)
        , pos(p)
    {
    }
    virtual ~Expr() = default;
    ExprKind kind;
    OperandAccess access = OperandAccess::None;
    SourcePos pos;
    const Value *fixedValue = nullptr;
};
using ExprPtr = std::unique_ptr<Expr>;

struct LiteralExpr : Expr {
    LiteralExpr(SourcePos p, Value v)
        : Expr(ExprKind::Literal, p)
        , value(std::move(v))
    {
    }
    Value value;
};

// What a name stands for, decided by the resolver.
enum class Binding {
    Unresolved,
    Local, // a slot of the frame `depth` static links up (0: the current routine)
    VarParam, // a var/const parameter: the slot holds a reference
    Global, // a script variable
    Constant, // a literal value (script or host constant)
    HostValue, // an object or value the host published, by index
    Routine, // a script routine (called without arguments when read)
    HostFunction, // a host function, by index
    Class, // a class reference, only usable before a member
};

// A place where a with-object is kept while its body runs.
struct WithSlot {
    int depth = 0;
    int slot = 0;
};

struct NameExpr : Expr {
    NameExpr(SourcePos p, QString n)
        : Expr(ExprKind::Name, p)
        , name(std::move(n))
    {
    }
    QString name;
    Binding binding = Binding::Unresolved;
    int depth = 0;
    int index = 0; // slot or host index
    DeclaredType declared = DeclaredType::Variant; // of a variable: what assignments convert to
    Value constant;
    RoutineDecl *routine = nullptr;
    const ScriptClass *scriptClass = nullptr;
    std::vector<WithSlot> withSlots; // innermost first; members of these objects win
    // member cache for with-lookups
    mutable const ScriptClass *cachedClass = nullptr;
    mutable const ScriptMember *cachedMember = nullptr;
};

struct CallExpr : Expr {
    CallExpr(SourcePos p, ExprPtr c)
        : Expr(ExprKind::Call, p)
        , callee(std::move(c))
    {
    }
    ExprPtr callee; // a NameExpr or a MemberExpr
    std::vector<ExprPtr> args;
};

struct MemberExpr : Expr {
    MemberExpr(SourcePos p, ExprPtr b, QString n)
        : Expr(ExprKind::Member, p)
        , base(std::move(b))
        , name(std::move(n))
    {
    }
    ExprPtr base;
    QString name;
    mutable const ScriptClass *cachedClass = nullptr;
    mutable const ScriptMember *cachedMember = nullptr;
};

struct IndexExpr : Expr {
    IndexExpr(SourcePos p, ExprPtr b)
        : Expr(ExprKind::Index, p)
        , base(std::move(b))
    {
    }
    ExprPtr base;
    std::vector<ExprPtr> indices;
};

struct UnaryExpr : Expr {
    UnaryExpr(SourcePos p, UnaryOp o, ExprPtr e)
        : Expr(ExprKind::Unary, p)
        , op(o)
        , operand(std::move(e))
    {
    }
    UnaryOp op;
    ExprPtr operand;
};

// An operand of an integer step: a variable, a constant or the result of an earlier step.
struct IntegerOperand {
    enum class Kind : quint8 {
        Local, // a variable of the running routine: index is its slot
        Immediate, // an integer constant: number, wide when it is an Int64
        Variable, // another plain variable: expression
        Partial, // the result of the step at index
    };
    Kind kind = Kind::Immediate;
    bool wide = false;
    int index = 0;
    qint64 number = 0;
    const Expr *expression = nullptr;
};

// One operator of an integer expression; the steps run in order and the last one gives the result.
struct IntegerStep {
    BinaryOp op; // + - * div or mod
    IntegerOperand left;
    IntegerOperand right;
};

// The most steps an integer expression is computed in; longer ones take the general path.
constexpr int kMaxIntegerSteps = 16;

struct BinaryExpr : Expr {
    BinaryExpr(ExprKind k, SourcePos p, BinaryOp o, ExprPtr l, ExprPtr r)
        : Expr(k, p)
        , op(o)
        , left(std::move(l))
        , right(std::move(r))
    {
    }
    BinaryOp op;
    ExprPtr left;
    ExprPtr right;
    // Set by the resolver when the expression is + - * div mod over operands read in place: the
    // evaluator computes it on plain integers when every operand holds one.
    std::vector<IntegerStep> integerCode;
};

// One element of a set or array constructor: a value or a range "low..high".
struct SetElement {
    ExprPtr low;
    ExprPtr high; // null for a single value
};

// "x in [a, b..c]".
struct InExpr : Expr {
    InExpr(SourcePos p, ExprPtr v)
        : Expr(ExprKind::In, p)
        , value(std::move(v))
    {
    }
    ExprPtr value;
    std::vector<SetElement> elements;
    ExprPtr setValue; // when the right side is not a constructor: an array value
};

// "[a, b, c]" outside "in": an open array, which becomes a zero-based variant array.
struct ArrayLiteralExpr : Expr {
    explicit ArrayLiteralExpr(SourcePos p)
        : Expr(ExprKind::ArrayLiteral, p)
    {
    }
    std::vector<ExprPtr> elements;
};

// "x is TClass" (a Boolean) or "x as TClass" (x itself, or EInvalidCast).
struct ClassTestExpr : Expr {
    ClassTestExpr(SourcePos p, ExprPtr v, bool cast)
        : Expr(ExprKind::ClassTest, p)
        , value(std::move(v))
        , isCast(cast)
    {
    }
    ExprPtr value;
    bool isCast;
    QString className;
    SourcePos classPos;
    const ScriptClass *scriptClass = nullptr; // filled in by the resolver
};

// An argument of Write or WriteLn with a field width and, for reals, decimals: "x:10:2".
struct WidthFormatExpr : Expr {
    explicit WidthFormatExpr(SourcePos p)
        : Expr(ExprKind::WidthFormat, p)
    {
    }
    ExprPtr value;
    ExprPtr width;
    ExprPtr decimals; // may be null
};

enum class StmtKind {
    Empty,
    Assign,
    Call,
    Compound,
    If,
    Case,
    For,
    While,
    Repeat,
    TryExcept,
    TryFinally,
    Raise,
    Exit,
    Break,
    Continue,
    With,
};

struct Stmt {
    Stmt(StmtKind k, SourcePos p)
        : kind(k)
        , pos(p)
    {
    }
    virtual ~Stmt() = default;
    StmtKind kind;
    SourcePos pos;
};
using StmtPtr = std::unique_ptr<Stmt>;

struct AssignStmt : Stmt {
    AssignStmt(SourcePos p, ExprPtr t, ExprPtr v)
        : Stmt(StmtKind::Assign, p)
        , target(std::move(t))
        , value(std::move(v))
    {
    }
    ExprPtr target;
    ExprPtr value;
    bool appendsToTarget = false; // "x := x + …" on a variable, set by the resolver
};

struct CallStmt : Stmt {
    CallStmt(SourcePos p, ExprPtr e)
        : Stmt(StmtKind::Call, p)
        , call(std::move(e))
    {
    }
    ExprPtr call;
};

struct CompoundStmt : Stmt {
    explicit CompoundStmt(SourcePos p)
        : Stmt(StmtKind::Compound, p)
    {
    }
    std::vector<StmtPtr> body;
};

struct IfStmt : Stmt {
    explicit IfStmt(SourcePos p)
        : Stmt(StmtKind::If, p)
    {
    }
    ExprPtr condition;
    StmtPtr thenBranch;
    StmtPtr elseBranch;
};

struct CaseBranch {
    std::vector<SetElement> labels;
    StmtPtr body;
};

struct CaseStmt : Stmt {
    explicit CaseStmt(SourcePos p)
        : Stmt(StmtKind::Case, p)
    {
    }
    ExprPtr selector;
    std::vector<CaseBranch> branches;
    std::vector<StmtPtr> elseBody;
};

struct ForStmt : Stmt {
    explicit ForStmt(SourcePos p)
        : Stmt(StmtKind::For, p)
    {
    }
    ExprPtr variable; // a NameExpr
    ExprPtr from;
    ExprPtr to;
    bool downto = false;
    StmtPtr body;
};

struct WhileStmt : Stmt {
    explicit WhileStmt(SourcePos p)
        : Stmt(StmtKind::While, p)
    {
    }
    ExprPtr condition;
    StmtPtr body;
};

struct RepeatStmt : Stmt {
    explicit RepeatStmt(SourcePos p)
        : Stmt(StmtKind::Repeat, p)
    {
    }
    std::vector<StmtPtr> body;
    ExprPtr condition;
};

struct ExceptHandler {
    SourcePos pos;
    QString variable; // may be empty: "on Exception do"
    QString className;
    const ScriptClass *scriptClass = nullptr;
    int slot = -1; // slot of the variable in the current frame
    StmtPtr body;
};

struct TryExceptStmt : Stmt {
    explicit TryExceptStmt(SourcePos p)
        : Stmt(StmtKind::TryExcept, p)
    {
    }
    std::vector<StmtPtr> body;
    std::vector<ExceptHandler> handlers; // empty: the plain statements below handle everything
    std::vector<StmtPtr> exceptBody; // without handlers: the statements; with handlers: the else part
    bool hasElse = false;
    int exceptionSlot = -1; // keeps the exception for a re-raise
};

struct TryFinallyStmt : Stmt {
    explicit TryFinallyStmt(SourcePos p)
        : Stmt(StmtKind::TryFinally, p)
    {
    }
    std::vector<StmtPtr> body;
    std::vector<StmtPtr> finallyBody;
};

struct RaiseStmt : Stmt {
    explicit RaiseStmt(SourcePos p)
        : Stmt(StmtKind::Raise, p)
    {
    }
    ExprPtr exception; // null: re-raise the exception being handled
    int reraiseDepth = 0;
    int reraiseSlot = -1;
};

struct ExitStmt : Stmt {
    explicit ExitStmt(SourcePos p)
        : Stmt(StmtKind::Exit, p)
    {
    }
    ExprPtr value; // "Exit(value)" in a function
    int resultSlot = -1;
};

struct WithStmt : Stmt {
    explicit WithStmt(SourcePos p)
        : Stmt(StmtKind::With, p)
    {
    }
    std::vector<ExprPtr> objects;
    std::vector<int> objectSlots; // one frame slot per object
    StmtPtr body;
};

struct VarDecl {
    SourcePos pos;
    QString name;
    QString typeName; // as written (the element type of an array), may be empty
    bool isArray = false; // "array of …", with or without bounds
    bool hasBounds = false; // a static array "array[low..high] of …"
    qint64 arrayLow = 0;
    qint64 arrayHigh = -1;
    ExprPtr initializer;
    // filled in by the resolver
    int slot = -1;
    DeclaredType declared = DeclaredType::Variant; // what assignments convert to
    Value initialValue; // by the declared type: 0, '', False, an array of the bounds, or empty
};

struct ConstDecl {
    SourcePos pos;
    QString name;
    ExprPtr value;
};

struct ParamDecl {
    SourcePos pos;
    QString name;
    bool byReference = false; // var and out parameters
    QString typeName;
    ExprPtr defaultValue;
    // filled in by the resolver
    Value defaultConstant;
    DeclaredType declared = DeclaredType::Variant; // what a by-value argument converts to
};

struct RoutineDecl {
    SourcePos pos;
    QString name;
    bool isFunction = false;
    bool isForward = false;
    QString resultTypeName; // as written, may be empty
    std::vector<ParamDecl> params;
    std::vector<VarDecl> vars;
    std::vector<ConstDecl> consts;
    std::vector<std::unique_ptr<RoutineDecl>> routines;
    std::unique_ptr<CompoundStmt> body; // null for a forward declaration
    RoutineDecl *implementation = nullptr; // of a forward declaration
    // filled in by the resolver
    RoutineDecl *parent = nullptr;
    int level = 0; // 1 for a routine of the program, 2 for one nested in it …
    int frameSize = 0;
    int resultSlot = -1; // functions: slot 0 holds Result
    DeclaredType resultType = DeclaredType::Variant;
    int minArgs = 0;
    bool hasReferenceParams = false;
};

struct Program {
    std::vector<VarDecl> vars;
    std::vector<ConstDecl> consts;
    std::vector<std::unique_ptr<RoutineDecl>> routines;
    std::unique_ptr<CompoundStmt> main; // null without a main block
    // filled in by the resolver
    int globalCount = 0;
    int mainFrameSize = 0; // hidden slots the main block needs (with, except)
};

} // namespace kirn::script
