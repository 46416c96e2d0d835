/*
 * Deletes copying, assignment and optionally default construction; ALLOW_UNUSED_LOCAL casts to
 * void so an unused-variable warning is silenced.
 */
#ifndef CEF_INCLUDE_BASE_CEF_MACROS_H_
#define CEF_INCLUDE_BASE_CEF_MACROS_H_

#define DISALLOW_COPY_AND_ASSIGN(TypeName) \
  TypeName(const TypeName&) = delete;      \
  void operator=(const TypeName&) = delete

#define DISALLOW_IMPLICIT_CONSTRUCTORS(TypeName) \
  TypeName() = delete;                           \
  DISALLOW_COPY_AND_ASSIGN(TypeName)

#define ALLOW_UNUSED_LOCAL(x) (void)(x)

#endif  // CEF_INCLUDE_BASE_CEF_MACROS_H_
