// What the message tests and their second process (win_messages_peer_main.cpp) agree on.
#pragma once

#include "platform/win/windows/win_messages.h"

constexpr const char* kPeerClass = "TPUtilWindow";
constexpr const char* kPeerIdleCaption = "\\\\.\\pipe\\DoRizAru";
// What the peer puts into its caption on a document start.
constexpr const char* kPeerFileName = "C:\\FAXES\\FAX1.OVX";

constexpr UINT kPeerDocStart = 32397;
constexpr UINT kPeerDocEnd = 32398;
constexpr UINT kPeerPageEnd = 32400;
// wParam: a window of the caller, lParam: n. The peer sends kPeerAnswer(n) to that window
// and returns the answer plus one.
constexpr UINT kPeerAskBack = WM_USER + 1;
constexpr UINT kPeerAnswer = WM_USER + 2;
// The peer ends at once, inside its window procedure, with kPeerDieCode.
constexpr UINT kPeerDie = WM_USER + 3;
constexpr int kPeerDieCode = 3;
