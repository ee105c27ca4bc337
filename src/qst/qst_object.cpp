/*
 * Hands out serial numbers from one atomic counter, so objects constructed on different threads
 * never share one.
 */
#include "qst/qst_object.h"

#include <atomic>

namespace KS {

namespace {
std::atomic<qint64> g_serialCounter{256};
}

CQstObject::CQstObject(CQst* owner) : m_owner(owner), m_serial(++g_serialCounter) {}

CQstObject::CQstObject(const CQstObject& other) : m_owner(other.m_owner), m_serial(++g_serialCounter) {}

CQstObject::~CQstObject() = default;

} // namespace KS
