// Hand scores, the last-record file, the match rank list and room switching.
#include <cstring>

#include "net/ombpack/OMBLog.h"
#include "voFrameNT/BlockRead.h"
#include "voFrameNT/CGameRecords.h"
#include "voFrameNT/RecordText.h"

namespace {

constexpr int kHallCopyDataChangeRoom = 15;

// Keeps loops over the per-chair arrays within bounds: a negative count gives 0 and a large one
// kMaxPlayers.
int ChairsBelow(int chairCount) {
  return chairCount < 0 ? 0 : (chairCount > CGameRecords::kMaxPlayers ? CGameRecords::kMaxPlayers : chairCount);
}

}  // namespace

// The caller must supply one score for each chair up to the limited chair count. All chairs share
// one slot per hand, and after kScoreRingSize hands slot 0 is overwritten; the sums still include
// the overwritten hands, so they can differ from the total of the ring.
void CGameRecords::AddHandScores(const int* values) {
  const int slot = m_nHandCounter % kScoreRingSize;
  for (int chair = 0; chair < ChairsBelow(GetChairCount()); ++chair) {
    m_HandScores[chair][slot] = values[chair];
    m_HandScoreSums[chair] += values[chair];
  }
  ++m_nHandCounter;
}

void CGameRecords::ClearHandScores() {
  std::memset(m_HandScores, 0, sizeof(m_HandScores));
  std::memset(m_HandScoreSums, 0, sizeof(m_HandScoreSums));
  m_nHandCounter = 0;
}

int CGameRecords::GetHandScore(int chair, int slot) const {
  if (chair < 0 || chair >= kMaxPlayers || slot < 0 || slot >= kScoreRingSize) return 0;
  return m_HandScores[chair][slot];
}

int CGameRecords::GetHandScoreSum(int chair) const {
  return chair >= 0 && chair < kMaxPlayers ? m_HandScoreSums[chair] : 0;
}

void CGameRecords::SaveLastRecord() {
  LAST_RECORD_FILE image = {};
  const int chairs = ChairsBelow(GetChairCount());
  // With four chairs and own chair 2, chairs 2, 3, 0 and 1 go to entries 0, 1, 2 and 3. The second
  // addition of chairs keeps the index from going negative when m_nChairNO exceeds the chair
  // count. With no chairs the loop does not run, so there is no division by zero.
  for (int chair = 0; chair < chairs; ++chair) {
    // Entries are ordered from the own chair on, so a reader sees its own seat first.
    const int entry = ((chairs + chair - m_nChairNO) % chairs + chairs) % chairs;
    const PLAYER_INFO& player = m_Players[chair];
    image.entries[entry].nUserID = player.nUserID;
    image.entries[entry].dwFlags = player.dwFlags;
    CopyRecordText(image.entries[entry].szUserName, player.szUserName);
    CopyRecordText(image.entries[entry].szSecondName, player.szSecondName);
  }
  const CString path = GetLastRecordPath();
  // OPEN_ALWAYS does not empty an existing file; the image has a fixed size and is written from
  // the start, so it covers the one saved before.
  HANDLE file = CreateFile(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const OMBLOGPOS pos = OMBLOG_HERE(2);
    OMBLog_Printf(&pos, "Create user last record data file[%s] failed!!!\r\n\r\n", static_cast<LPCSTR>(path));
    return;
  }
  DWORD written = 0;
  WriteFile(file, &image, sizeof(image), &written, nullptr);
  CloseHandle(file);
}

BOOL CGameRecords::LoadLastRecord(LAST_RECORD_FILE* buffer) {
  HANDLE file = CreateFile(GetLastRecordPath(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  DWORD read = 0;
  // ReadFile also succeeds at the end of a short file, so the byte count must match too. On FALSE
  // the buffer may be partly filled.
  const BOOL ok = ReadFile(file, buffer, sizeof(*buffer), &read, nullptr) && read == sizeof(*buffer);
  CloseHandle(file);
  return ok;
}

BOOL CGameRecords::SetMatchRankList(const BYTE* data, int length) {
  MATCH_RANK_HEAD head;
  if (!ReadBlockRecord(data, length, 0, head)) return FALSE;
  int count = head.nCount < 0 ? 0 : head.nCount;
  if (count > MATCH_RANK_MAX_ENTRIES) count = MATCH_RANK_MAX_ENTRIES;
  // Counts whole entries after the head, so a cut one at the end is dropped. If 30 fit and more
  // are named, at most 30 are kept, and m_RankHead.nCount is set to the number stored.
  const int fits = static_cast<int>((length - int64_t(sizeof(head))) / int64_t(sizeof(MATCH_RANK_ENTRY)));
  if (count > fits) count = fits;
  m_RankHead = head;
  m_RankHead.nCount = count;
  m_RankEntries.assign(count, MATCH_RANK_ENTRY{});
  if (count > 0) std::memcpy(m_RankEntries.data(), data + sizeof(head), size_t(count) * sizeof(MATCH_RANK_ENTRY));
  return TRUE;
}

int CGameRecords::SortMatchRankList() {
  const int count = static_cast<int>(m_RankEntries.size());
  if (count == 0) return 0;
  // The own entry comes first even when it is also a leading one.
  std::vector<int64_t> keys(count);
  for (int i = 0; i < count; ++i) {
    const MATCH_RANK_ENTRY& entry = m_RankEntries[i];
    if (entry.nUserID == m_nUserID && m_nUserID != 0) {
      // The offsets form three bands: an own key of 500 becomes -9999500, a leading 20 becomes
      // -999980 and another 3 stays 3. The bands hold apart only while the sort keys differ by
      // less than the gaps. Leading is judged by the position before this sort.
      keys[i] = int64_t(entry.nSortKey) - 10000000;
    } else if (m_RankHead.nLeadingFlag && i < m_RankHead.nLeadingCount) {
      keys[i] = int64_t(entry.nSortKey) - 1000000;
    } else {
      keys[i] = entry.nSortKey;
    }
  }
  // Exchange sort: whole entries move, and equal keys keep an order a player can predict.
  for (int i = 0; i < count; ++i) {
    for (int j = i + 1; j < count; ++j) {
      if (keys[j] < keys[i]) {
        std::swap(keys[i], keys[j]);
        std::swap(m_RankEntries[i], m_RankEntries[j]);
      }
    }
  }
  OnMatchRankSorted();
  return count;
}

int CGameRecords::FindSwitchRoom(int previous) const {
  if (IsGamePlaying() || m_RoomList.empty()) return -1;
  const int count = static_cast<int>(m_RoomList.size());
  int current = -1;
  for (int i = 0; i < count; ++i) {
    if (m_RoomList[i].nRoomID == m_nHallRoomID) {
      current = i;
      break;
    }
  }
  if (current < 0) return -1;
  const int neighbour = previous ? current - 1 : current + 1;
  // The list does not wrap: past either end there is no neighbour and the answer is -1.
  if (neighbour < 0 || neighbour >= count) return -1;
  const ROOM_LIST_ENTRY& candidate = m_RoomList[neighbour];
  const PLAYER_INFO* own = FindRecord(m_nUserID);
  const int score = own ? own->nScore : 0;
  const int silver = own ? own->nSilver : 0;
  switch (m_nRoomListMode) {
    case 0:
      // The lower bound is excluded and the upper included: limits 100 and 200 refuse 100 but take
      // 101 and 200. Without an own record the score counts as 0.
      return score > candidate.nScoreLow && score <= candidate.nScoreHigh ? candidate.nRoomID : -1;
    case 1:
      return silver > candidate.nSilverLow && silver <= candidate.nSilverHigh ? candidate.nRoomID : -1;
    default:
      return candidate.nRoomID;
  }
}

BOOL CGameRecords::RequestRoomSwitch(int roomID) {
  // No neighbour to go to: nothing is asked and the window stays.
  if (roomID == -1 || IsGamePlaying() || m_RoomList.empty()) return FALSE;
  bool listed = false;
  for (const ROOM_LIST_ENTRY& entry : m_RoomList) listed |= entry.nRoomID == m_nHallRoomID;
  if (!listed) return FALSE;
  HALL_CHANGE_ROOM request = {};
  request.nRoomListMode = m_nRoomListMode;
  request.nUserID = m_nUserID;
  request.nGameID = m_nGameID;
  request.nHallRoomID = m_nHallRoomID;
  request.nTableNO = m_nOwnTableNO;
  request.nChairNO = m_nChairNO;
  request.nTargetRoomID = roomID;
  // The window is asked to close only after the request was sent; if sending fails, the game stays
  // open.
  if (!SendHallCopyData(kHallCopyDataChangeRoom, &request, sizeof(request))) return FALSE;
  PostMainWindowClose();
  return TRUE;
}
