// Named pipes "\\.\pipe\NAME" of the machine: Unix-domain sockets in <machine>/pipe, so local
// processes of the machine reach them and other machines never do. Pipes have one instance:
// a second server of a name that is served fails with ERROR_PIPE_BUSY, as the platform's does
// when the instances are used up (ERROR_ACCESS_DENIED with FILE_FLAG_FIRST_PIPE_INSTANCE).
// A zero-byte write is a message of its own, as on the platform; a message can be as long as
// the socket's buffer (about 200 KB), a longer write fails with ERROR_INVALID_PARAMETER.
// Clients of this platform learn from the pipe's record whether the instance listens; a peer
// that only knows the socket may connect at any time and is then served at the next
// ConnectNamedPipe, which finds it connected already (one such peer waits at most).
#pragma once

#include "platform/win/base/win_types.h"
#include "platform/win/kernel/security_api.h"
#include "platform/win/pipes/io_api.h"

constexpr DWORD PIPE_ACCESS_INBOUND = 0x1;
constexpr DWORD PIPE_ACCESS_OUTBOUND = 0x2;
constexpr DWORD PIPE_ACCESS_DUPLEX = 0x3;
constexpr DWORD FILE_FLAG_FIRST_PIPE_INSTANCE = 0x00080000;

constexpr DWORD PIPE_WAIT = 0x0;
constexpr DWORD PIPE_NOWAIT = 0x1;
constexpr DWORD PIPE_READMODE_BYTE = 0x0;
constexpr DWORD PIPE_READMODE_MESSAGE = 0x2;
constexpr DWORD PIPE_TYPE_BYTE = 0x0;
constexpr DWORD PIPE_TYPE_MESSAGE = 0x4;
constexpr DWORD PIPE_REJECT_REMOTE_CLIENTS = 0x8;
constexpr DWORD PIPE_UNLIMITED_INSTANCES = 255;

constexpr DWORD NMPWAIT_USE_DEFAULT_WAIT = 0x0;
constexpr DWORD NMPWAIT_NOWAIT = 0x1;
constexpr DWORD NMPWAIT_WAIT_FOREVER = 0xFFFFFFFF;

// The server end, listening at once. nMaxInstances must be 1; PIPE_NOWAIT is not offered
// (ERROR_INVALID_PARAMETER). The buffer sizes are advice, as on the platform. A default
// time-out of 0 is the platform's 50 ms. Security attributes with a null access list let every
// local account connect (socket mode 0666); without them only this account can.
HANDLE CreateNamedPipeA(const char* lpName, DWORD dwOpenMode, DWORD dwPipeMode, DWORD nMaxInstances,
                        DWORD nOutBufferSize, DWORD nInBufferSize, DWORD nDefaultTimeOut,
                        SECURITY_ATTRIBUTES* lpSecurityAttributes);

// Waits for a client. FALSE with ERROR_PIPE_CONNECTED when one came before the call (the
// connection is good); overlapped: FALSE with ERROR_IO_PENDING, the record's event tells.
BOOL ConnectNamedPipe(HANDLE hNamedPipe, OVERLAPPED* lpOverlapped);
// Drops the client: its pending operations end with ERROR_PIPE_NOT_CONNECTED, and the
// instance takes no client until the next ConnectNamedPipe. A reply already written stays
// readable for the client.
BOOL DisconnectNamedPipe(HANDLE hNamedPipe);

// Waits until the pipe's instance listens. FALSE with ERROR_FILE_NOT_FOUND at once when no
// server has the pipe, with ERROR_SEM_TIMEOUT when the time is up. NMPWAIT_USE_DEFAULT_WAIT
// waits the server's default time-out.
BOOL WaitNamedPipeA(const char* lpNamedPipeName, DWORD nTimeOut);

// Writes one message and reads one; the handle must be in message read mode (ERROR_BAD_PIPE).
BOOL TransactNamedPipe(HANDLE hNamedPipe, const void* lpInBuffer, DWORD nInBufferSize, void* lpOutBuffer,
                       DWORD nOutBufferSize, DWORD* lpBytesRead, OVERLAPPED* lpOverlapped);
// Connects (waiting for a busy pipe once), sets message read mode, transacts and closes.
BOOL CallNamedPipeA(const char* lpNamedPipeName, const void* lpInBuffer, DWORD nInBufferSize,
                    void* lpOutBuffer, DWORD nOutBufferSize, DWORD* lpBytesRead, DWORD nTimeOut);
// Sets the read mode (the wait mode stays PIPE_WAIT). The collection settings do not apply to
// local pipes and must be null.
BOOL SetNamedPipeHandleState(HANDLE hNamedPipe, DWORD* lpMode, DWORD* lpMaxCollectionCount,
                             DWORD* lpCollectDataTimeout);
