/*
 * Keeps a thread-local pointer to the limits in force and checks sizes against them. LimitScope
 * swaps the pointer and later puts the previous one back, so scopes must end in the reverse order
 * of their making.
 */
#include "platform/script/sandbox.h"

namespace kirn::script {

namespace {

thread_local const ExecutionLimits *t_active = nullptr;

} // namespace

LimitScope::LimitScope(const ExecutionLimits &limits)
    : m_previous(t_active)
{
    // Only the address is kept: the limits must outlive the scope.
    t_active = &limits;
}

LimitScope::~LimitScope()
{
    t_active = m_previous;
}

const ExecutionLimits &activeLimits()
{
    static const ExecutionLimits defaults;
    return t_active ? *t_active : defaults;
}

void checkTextLength(qint64 length)
{
    const qint64 limit = activeLimits().maxTextLength;
    // A length equal to the limit still passes.
    if (length > limit)
        throw LimitError(
            QStringLiteral("Script text size limit exceeded (%1 characters)").arg(limit), LimitKind::TextLength);
}

void checkArrayLength(qint64 length)
{
    const qint64 limit = activeLimits().maxArrayLength;
    if (length > limit)
        throw LimitError(
            QStringLiteral("Script array size limit exceeded (%1 elements)").arg(limit), LimitKind::ArrayLength);
}

} // namespace kirn::script
