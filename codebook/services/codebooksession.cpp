/*
 * Keeps the pointer to the session in force, falling back to a function-local static built on
 * first use, and swaps a session's codebook, closing the old database before the new one moves in.
 */
#include "codebooksession.h"

namespace vty::services {

namespace {

CodebookSession* g_inForce = nullptr;

CodebookSession& sessionOfProcess()
{
    static CodebookSession session;
    return session;
}

} // namespace

void CodebookSession::holdCodebook(OpenCodebook&& opened)
{
    dropCodebook();
    m_codebook = std::move(opened);
}

void CodebookSession::dropCodebook()
{
    m_codebook.database.CloseDatabase();
    m_codebook = OpenCodebook();
}

CodebookSession& session() { return g_inForce ? *g_inForce : sessionOfProcess(); }

ScopedSession::ScopedSession()
    : m_previous(g_inForce)
{
    g_inForce = &m_session;
}

ScopedSession::~ScopedSession() { g_inForce = m_previous; }

} // namespace vty::services
