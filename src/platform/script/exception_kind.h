// The standard exception classes of scripts, named as Delphi names them. Errors of the library and
// of conversions carry one of these, so that a script's "on E: EConvertError do" catches them.
#pragma once

#include <QtGlobal>

namespace kirn::script {

enum class ExceptionKind : quint8 {
    Exception,
    EConvertError,
    EExternal,
    EIntError,
    EDivByZero,
    ERangeError,
    EIntOverflow,
    EMathError,
    EInvalidOp,
    EZeroDivide,
    EOverflow,
    EUnderflow,
    EInvalidCast,
    EStringListError,
    EVariantError,
    EVariantTypeCastError,
    EVariantOverflowError,
    EVariantInvalidOpError,
    EVariantBadVarTypeError,
    EVariantBadIndexError,
    EVariantInvalidArgError,
    EVariantNotAnArrayError,
};

} // namespace kirn::script
