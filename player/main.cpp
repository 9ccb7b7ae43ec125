// Sample player for the knight-checkers game: one run plays one move. It reads "matrix.txt",
// searches the moves of the side to move with NegaScout under a time budget taken from that
// side's clock, makes the best move and writes the new position back to "matrix.txt".
//
// The program is free functions over the global state below; the search changes the position
// in place and takes every change back, so no position is ever copied.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Types

class class_T_KnightList {
public:
    int x = 0;
    int y = 0;
    bool Alive = false;
    class_T_KnightList* Next = nullptr;
};
typedef class_T_KnightList T_KnightList;

class class_T_MoveList {
public:
    int x_from = 0;
    int y_from = 0;
    int x_to = 0;
    int y_to = 0;
    int Awesomeness = 0;
    class_T_MoveList* Next = nullptr;
    T_KnightList* Hero = nullptr;
    T_KnightList* Corpse = nullptr;
    char Eaten = 0;

    class_T_MoveList() = default;
    class_T_MoveList(const class_T_MoveList&) = default;

    class_T_MoveList& operator=(const class_T_MoveList& Source) {
        if (this != &Source) {
            x_from = Source.x_from;
            y_from = Source.y_from;
            x_to = Source.x_to;
            y_to = Source.y_to;
            Awesomeness = Source.Awesomeness;
            Next = Source.Next;
            Eaten = Source.Eaten;
            Hero = Source.Hero;
            Corpse = Source.Corpse;
        }
        return *this;
    }

    // A move never owns the checkers or the moves it points to.
    ~class_T_MoveList() {
        Next = nullptr;
        Hero = nullptr;
        Corpse = nullptr;
    }
};
typedef class_T_MoveList T_MoveList;

// ---------------------------------------------------------------------------------------------
// Global state

char Me = 'A';
char Current = 'A';
char Winner = 'U';
int Ply = 0;
int AScore = 0;
int BScore = 0;
double ATime = 0;
double BTime = 0;
char Field[9][9] = {};
int ACol[9] = {};
int ARow[9] = {};
int BCol[9] = {};
int BRow[9] = {};
int ANum = 0;
int BNum = 0;
int ASize = 0;
int BSize = 0;
T_KnightList* AArmy = nullptr;
T_KnightList* BArmy = nullptr;
int A_TheEndIsNigh = 0;
int B_TheEndIsNigh = 0;
double MyTime = 0;
double ArmageddonClock = 0;
double Slowpoke = 0;

// Search statistics for the developer tools; they never reach the program's output.
std::uint64_t NodeCount = 0;
std::uint64_t ShortenedNodes = 0;

// Win and loss values of the search; a win at step s is worth Infinity - s.
const int Infinity = 1000000000;

// The header's integers must stay far enough from the int limits that 100 x a score difference
// and Infinity - step cannot overflow.
const int HeaderNumberLimit = 1000000;

// Every checker stands on its own cell, so 64 list nodes always suffice.
T_KnightList KnightPool[64];

// The move lists of the nodes on the current search path, stacked: a node takes its list from
// the top and gives it back when it returns. A side can never have more moves than the board
// has directed knight steps (336); the search nests at most nine lists, so room for 32 is ample.
const int MaxMovesPerSide = 336;
const int MoveStackCapacity = 32 * MaxMovesPerSide;
T_MoveList MoveStack[MoveStackCapacity];
int MoveStackTop = 0;

constexpr int x_run[8] = {1, 2, 2, 1, -1, -2, -2, -1};
constexpr int y_run[8] = {2, 1, -1, -2, -2, -1, 1, 2};

// The knight targets inside the board of every cell, in the order of x_run and y_run.
struct KnightStepTable {
    int Count[9][9];
    signed char x[9][9][8];
    signed char y[9][9][8];
    constexpr KnightStepTable() : Count(), x(), y() {
        for (int From_x = 1; From_x <= 8; ++From_x) {
            for (int From_y = 1; From_y <= 8; ++From_y) {
                for (int run = 0; run < 8; ++run) {
                    const int To_x = From_x + x_run[run];
                    const int To_y = From_y + y_run[run];
                    if (To_x < 1 || To_x > 8 || To_y < 1 || To_y > 8)
                        continue;
                    const int k = Count[From_x][From_y]++;
                    x[From_x][From_y][k] = static_cast<signed char>(To_x);
                    y[From_x][From_y][k] = static_cast<signed char>(To_y);
                }
            }
        }
    }
};
constexpr KnightStepTable KnightSteps;

// The line-up estimates of the position on the board and of every position before it on the
// line being searched, so that a move recomputes only the sides whose counts it changes.
struct LineUpPair {
    int A;
    int B;
};
std::vector<LineUpPair> LineUps;

// Wall-clock start of the run; the tools reset it before each simulated run.
std::chrono::steady_clock::time_point StartTime = std::chrono::steady_clock::now();

// The elapsed time is counted in whole milliseconds while a node takes well under a
// microsecond, so reading the clock at every node would cost much and tell nothing new: the
// search reads it at every 16th node and at the root.
const int NodesPerClockRead = 16;
int NodesUntilClockRead = 0;

// ---------------------------------------------------------------------------------------------
// Small helpers

char Other(char Victim) {
    return Victim == 'A' ? 'B' : 'A';
}

char IsCurrent(char Victim) {
    if (Victim == Current)
        return 'Y';
    if (Victim == Other(Current))
        return 'N';
    return Victim;
}

int min(int X, int Y) {
    return X < Y ? X : Y;
}

int& Score(char Victim) {
    return Victim == 'A' ? AScore : BScore;
}

bool Nice(char c) {
    return c == '-' || c == '1' || c == '2' || c == 'A' || c == 'B';
}

void ResetClock() {
    StartTime = std::chrono::steady_clock::now();
    NodesUntilClockRead = 0;
}

double ElapsedSeconds() {
    const auto Elapsed = std::chrono::steady_clock::now() - StartTime;
    const auto Milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(Elapsed);
    return static_cast<double>(Milliseconds.count()) / 1000.0;
}

// ---------------------------------------------------------------------------------------------
// Position file

// A position file is about a hundred bytes; a larger file is none, and loading it whole could
// exhaust the memory.
const std::streamsize PositionFileLimit = 1 << 20;

// Loads the whole position file into `Text`; returns an empty text on success, otherwise why
// the file cannot be used.
std::string LoadPositionFile(const char* Name, std::string& Text) {
    // Opening a pipe would wait for a writer that may never come and a device may never end,
    // so only a regular file is opened. Standard C++ cannot check the type of what it has
    // opened: a file swapped in between is left to the board's time limit.
    std::error_code Failure;
    const std::filesystem::file_status Status = std::filesystem::status(Name, Failure);
    if (Status.type() == std::filesystem::file_type::not_found ||
        Status.type() == std::filesystem::file_type::none)
        return "cannot open \"matrix.txt\"";
    if (!std::filesystem::is_regular_file(Status))
        return "\"matrix.txt\" is not a regular file";
    std::ifstream In(Name, std::ios::binary);
    if (!In)
        return "cannot open \"matrix.txt\"";
    // One byte beyond the limit tells a file that fits from one that does not.
    Text.resize(PositionFileLimit + 1);
    In.read(&Text[0], PositionFileLimit + 1);
    if (In.bad())
        return "cannot read \"matrix.txt\"";
    if (In.gcount() > PositionFileLimit)
        return "\"matrix.txt\" is too large (over " + std::to_string(PositionFileLimit) + " bytes)";
    Text.resize(In.gcount());
    return {};
}

// Reads a position; returns an empty text on success, otherwise what is wrong with the input.
std::string ReadPosition(std::istream& In) {
    if (!(In >> Me >> Ply >> Winner >> AScore >> ATime >> BScore >> BTime))
        return "the header of \"matrix.txt\" cannot be read";
    if (Me != 'A' && Me != 'B')
        return "the team symbol of \"matrix.txt\" is neither A nor B";
    for (const int Number : {Ply, AScore, BScore}) {
        if (Number < -HeaderNumberLimit || Number > HeaderNumberLimit)
            return "a step or score in \"matrix.txt\" is out of range";
    }
    for (int y = 1; y <= 8; ++y) {
        for (int x = 1; x <= 8; ++x) {
            int Symbol = In.get();
            while (Symbol != std::char_traits<char>::eof() && !Nice(static_cast<char>(Symbol)))
                Symbol = In.get();
            if (Symbol == std::char_traits<char>::eof())
                return "\"matrix.txt\" ends before 64 board symbols";
            Field[x][y] = static_cast<char>(Symbol);
        }
    }
    return {};
}

void WritePosition(std::ostream& Out) {
    Out << std::setprecision(4);
    Out << Other(Me) << ' ' << Ply << ' ' << Winner << "\r\n";
    Out << AScore << ' ' << ATime << "\r\n";
    Out << BScore << ' ' << BTime << "\r\n";
    for (int y = 1; y <= 8; ++y) {
        for (int x = 1; x <= 8; ++x)
            Out << Field[x][y];
        Out << "\r\n";
    }
}

// Knight moves needed to gather the counted checkers on one line, two lines a move: half the
// distance rounded up, summed over the checkers, on the lower or the upper median line,
// whichever is cheaper. A checker at odd distance needs the extra half step, so the cost at v
// is (distance sum + checkers on lines of the other parity) / 2, which prefix sums give
// directly. Counting the lines before each median instead of searching for it keeps the
// loop free of branches.
int LineCost(const int* Count, int N) {
    int SumTo[9] = {0};
    int WeightedTo[9] = {0};
    int BeforeLower = 0;
    int BeforeUpper = 0;
    int OnOddLines = 0;
    for (int i = 1; i <= 8; ++i) {
        SumTo[i] = SumTo[i - 1] + Count[i];
        WeightedTo[i] = WeightedTo[i - 1] + i * Count[i];
        OnOddLines += (i & 1) * Count[i];
        BeforeLower += 2 * SumTo[i] < N;
        BeforeUpper += 2 * SumTo[i] <= N;
    }
    // A median that is never reached stays 0, as for a side without checkers.
    const int Lower = BeforeLower == 8 ? 0 : BeforeLower + 1;
    const int Upper = BeforeUpper == 8 ? 0 : BeforeUpper + 1;
    const int Sum = SumTo[8];
    const int Weighted = WeightedTo[8];
    const auto CostAt = [&](int v) {
        const int Distances =
            v * SumTo[v] - WeightedTo[v] + (Weighted - WeightedTo[v]) - v * (Sum - SumTo[v]);
        const int OtherParity = (v & 1) ? Sum - OnOddLines : OnOddLines;
        return (Distances + OtherParity) / 2;
    };
    return min(CostAt(Lower), CostAt(Upper));
}

// Moves still needed to stand in one column or one row; 0 means the side is lined up.
int LineUpEstimate(const int* Col, const int* Row, int N) {
    return min(LineCost(Col, N), LineCost(Row, N));
}

// LineCost depends on the eight counts alone (N is their sum), and a search meets few distinct
// count vectors, so the search remembers costs by the counts packed four bits a line (a line
// holds at most 8 checkers). The packed counts are kept up to date with the counts themselves.
// The all-zero entries start out right: no checkers cost nothing.
std::uint32_t AColPacked = 0;
std::uint32_t ARowPacked = 0;
std::uint32_t BColPacked = 0;
std::uint32_t BRowPacked = 0;

struct LineCostEntry {
    std::uint32_t Counts;
    int Cost;
};
LineCostEntry LineCostCache[4096];

std::uint32_t Packed(int Line) {
    return 1u << (4 * (Line - 1));
}

std::uint32_t Pack(const int* Count) {
    std::uint32_t Counts = 0;
    for (int i = 1; i <= 8; ++i)
        Counts += static_cast<std::uint32_t>(Count[i]) * Packed(i);
    return Counts;
}

int RememberedLineCost(std::uint32_t Counts, const int* Count, int N) {
    LineCostEntry& Entry = LineCostCache[(Counts * 2654435761u) >> 20];
    if (Entry.Counts != Counts) {
        Entry.Counts = Counts;
        Entry.Cost = LineCost(Count, N);
    }
    return Entry.Cost;
}

int ALineUp() {
    return min(RememberedLineCost(AColPacked, ACol, ANum),
               RememberedLineCost(ARowPacked, ARow, ANum));
}

int BLineUp() {
    return min(RememberedLineCost(BColPacked, BCol, BNum),
               RememberedLineCost(BRowPacked, BRow, BNum));
}

// Builds the counters and the army lists from Field. Each checker goes in front of its list,
// so a list runs from the rightmost column to the leftmost, bottom row first.
void SetUpSearchState() {
    Current = Other(Me);
    for (int i = 1; i <= 8; ++i)
        ACol[i] = ARow[i] = BCol[i] = BRow[i] = 0;
    ANum = BNum = ASize = BSize = 0;
    AArmy = BArmy = nullptr;
    MoveStackTop = 0;
    int Used = 0;
    for (int x = 1; x <= 8; ++x) {
        for (int y = 1; y <= 8; ++y) {
            if (Field[x][y] != 'A' && Field[x][y] != 'B')
                continue;
            const bool SideA = Field[x][y] == 'A';
            T_KnightList* Knight = &KnightPool[Used++];
            Knight->x = x;
            Knight->y = y;
            Knight->Alive = true;
            if (SideA) {
                ++ASize, ++ARow[y], ++ACol[x], ++ANum;
                Knight->Next = AArmy;
                AArmy = Knight;
            } else {
                ++BSize, ++BRow[y], ++BCol[x], ++BNum;
                Knight->Next = BArmy;
                BArmy = Knight;
            }
        }
    }
    AColPacked = Pack(ACol);
    ARowPacked = Pack(ARow);
    BColPacked = Pack(BCol);
    BRowPacked = Pack(BRow);
    LineUps.clear();
    LineUps.push_back({ALineUp(), BLineUp()});
}

// ---------------------------------------------------------------------------------------------
// Moves

// Orders A[L..R] by descending Awesomeness. Its exact tie behaviour decides which of equally
// rated moves is tried first; the move generator sorts compact order keys the same way.
template <class Item> void QSort(Item* A, int L, int R) {
    const int Pivot = A[(L + R) / 2].Awesomeness;
    int i = L;
    int j = R;
    while (i <= j) {
        while (A[i].Awesomeness > Pivot)
            ++i;
        while (A[j].Awesomeness < Pivot)
            --j;
        if (i <= j) {
            const Item Temp = A[i];
            A[i] = A[j];
            A[j] = Temp;
            ++i;
            --j;
        }
    }
    if (L < j)
        QSort(A, L, j);
    if (i < R)
        QSort(A, i, R);
}

// A generated move's sort key and its place in the generation order.
struct MoveOrder {
    int Awesomeness;
    int Index;
};

// The sort keys of a generated list, two bits a move in generation order.
const int KeyWords = (MaxMovesPerSide + 31) / 32;
typedef std::uint64_t PackedKeys[KeyWords];

int KeyAt(const PackedKeys Keys, int k) {
    return static_cast<int>(Keys[k / 32] >> (2 * (k % 32)) & 3);
}

// Source[k] = the generation index of the move the quicksort puts at place k.
template <class Index> void SortKeys(const PackedKeys Keys, int N, Index* Source) {
    MoveOrder Order[MaxMovesPerSide];
    for (int k = 0; k < N; ++k)
        Order[k] = {KeyAt(Keys, k), k};
    QSort(Order, 0, N - 1);
    for (int k = 0; k < N; ++k)
        Source[k] = static_cast<Index>(Order[k].Index);
}

// Where the quicksort puts each move depends only on the sequence of keys, and a search meets
// few distinct sequences (about 1600 among 27000 lists from the first map), so the order of
// lists up to 64 moves is remembered by their keys.
const int RememberedMoves = 64;
struct RememberedOrderEntry {
    std::uint64_t Keys[2];
    int Length; // 0 for a slot not used yet
    unsigned char Source[RememberedMoves];
};
RememberedOrderEntry RememberedOrders[4096];

const unsigned char* RememberedOrder(const PackedKeys Keys, int N) {
    const std::uint64_t Hash = (Keys[0] * 0x9E3779B97F4A7C15u) ^ (Keys[1] * 0xC2B2AE3D27D4EB4Fu) ^
                               static_cast<unsigned>(N);
    RememberedOrderEntry& Entry = RememberedOrders[(Hash * 0x9E3779B97F4A7C15u) >> 52];
    if (Entry.Length != N || Entry.Keys[0] != Keys[0] || Entry.Keys[1] != Keys[1]) {
        SortKeys(Keys, N, Entry.Source);
        Entry.Keys[0] = Keys[0];
        Entry.Keys[1] = Keys[1];
        Entry.Length = N;
    }
    return Entry.Source;
}

// Links the moves in the given order and returns the first.
template <class Index> T_MoveList* LinkInOrder(T_MoveList* Moves, const Index* Source, int N) {
    for (int k = 0; k + 1 < N; ++k)
        Moves[Source[k]].Next = &Moves[Source[k + 1]];
    Moves[Source[N - 1]].Next = nullptr;
    return &Moves[Source[0]];
}

// The sort key of a move onto each symbol, for the mover A and the mover B; -1 marks the
// mover's own checkers, which are no target.
struct TargetKeyTable {
    signed char ForA[256];
    signed char ForB[256];
    constexpr TargetKeyTable() : ForA(), ForB() {
        Set('1', 1, 1);
        Set('2', 2, 2);
        Set('A', -1, 2);
        Set('B', 2, -1);
    }
    constexpr void Set(char Symbol, signed char KeyForA, signed char KeyForB) {
        ForA[static_cast<unsigned char>(Symbol)] = KeyForA;
        ForB[static_cast<unsigned char>(Symbol)] = KeyForB;
    }
};
constexpr TargetKeyTable TargetKeys;

// Puts Current's moves on top of the move stack and links them in the order to try them;
// returns the first, or null when there is none. The moves stay where they were generated;
// only their order is worked out from the keys.
T_MoveList* GenerateMoves() {
    if (MoveStackTop + MaxMovesPerSide > MoveStackCapacity)
        throw "Move stack exhausted";
    T_MoveList* const MovesArray = MoveStack + MoveStackTop;
    const signed char* const KeyOf = Current == 'A' ? TargetKeys.ForA : TargetKeys.ForB;
    PackedKeys Keys = {};
    int N = 0;
    for (T_KnightList* Knight = Current == 'A' ? AArmy : BArmy; Knight; Knight = Knight->Next) {
        if (!Knight->Alive)
            continue;
        const int From_x = Knight->x;
        const int From_y = Knight->y;
        const int Targets = KnightSteps.Count[From_x][From_y];
        for (int k = 0; k < Targets; ++k) {
            const int x = KnightSteps.x[From_x][From_y][k];
            const int y = KnightSteps.y[From_x][From_y][k];
            const int Key = KeyOf[static_cast<unsigned char>(Field[x][y])];
            if (Key < 0)
                continue;
            T_MoveList& Move = MovesArray[N];
            Move.x_from = From_x;
            Move.y_from = From_y;
            Move.x_to = x;
            Move.y_to = y;
            Move.Hero = Knight;
            Move.Awesomeness = Key;
            Keys[N / 32] |= static_cast<std::uint64_t>(Key) << (2 * (N % 32));
            ++N;
        }
    }
    if (N == 0)
        return nullptr;
    MoveStackTop += N;
    if (N <= RememberedMoves)
        return LinkInOrder(MovesArray, RememberedOrder(Keys, N), N);
    unsigned short Source[MaxMovesPerSide];
    SortKeys(Keys, N, Source);
    return LinkInOrder(MovesArray, Source, N);
}

T_MoveList* GenerateAllMoves() {
    T_MoveList* const Moves = GenerateMoves();
    if (!Moves)
        throw "Zero moves found!";
    return Moves;
}

// The next move to try; the node itself goes back with its whole list when the search node
// that generated it returns.
T_MoveList* Proceed(T_MoveList* Move) {
    return Move->Next;
}

void MakeMove(T_MoveList* Move) {
    const int xf = Move->x_from;
    const int yf = Move->y_from;
    const int xt = Move->x_to;
    const int yt = Move->y_to;
    const bool MoverIsA = Current == 'A';
    int* const MoverCol = MoverIsA ? ACol : BCol;
    int* const MoverRow = MoverIsA ? ARow : BRow;
    std::uint32_t& MoverColPacked = MoverIsA ? AColPacked : BColPacked;
    std::uint32_t& MoverRowPacked = MoverIsA ? ARowPacked : BRowPacked;

    const char Eaten = Field[xt][yt];
    Move->Eaten = Eaten;
    const bool Captures = Eaten == Other(Current);
    if (Captures) {
        Score(Current) += 1;
        T_KnightList* Victim = MoverIsA ? BArmy : AArmy;
        while (!Victim->Alive || Victim->x != xt || Victim->y != yt)
            Victim = Victim->Next;
        Victim->Alive = false;
        Move->Corpse = Victim;
        if (MoverIsA) {
            --BSize, --BNum, --BRow[yt], --BCol[xt];
            BRowPacked -= Packed(yt), BColPacked -= Packed(xt);
        } else {
            --ASize, --ANum, --ARow[yt], --ACol[xt];
            ARowPacked -= Packed(yt), AColPacked -= Packed(xt);
        }
    } else if (Eaten == '1') {
        Score(Current) += 1;
    } else if (Eaten == '2') {
        Score(Current) += 2;
    }
    --MoverRow[yf], --MoverCol[xf], ++MoverRow[yt], ++MoverCol[xt];
    MoverRowPacked += Packed(yt) - Packed(yf);
    MoverColPacked += Packed(xt) - Packed(xf);

    const LineUpPair Before = LineUps.back();
    A_TheEndIsNigh = MoverIsA || Captures ? ALineUp() : Before.A;
    B_TheEndIsNigh = !MoverIsA || Captures ? BLineUp() : Before.B;
    LineUps.push_back({A_TheEndIsNigh, B_TheEndIsNigh});
    if (A_TheEndIsNigh != 0 && B_TheEndIsNigh != 0) {
        Winner = Ply == 60 ? 'D' : 'U';
    } else {
        const int NewAScore = AScore + (A_TheEndIsNigh == 0 ? 3 : 0);
        const int NewBScore = BScore + (B_TheEndIsNigh == 0 ? 3 : 0);
        Winner = NewAScore > NewBScore ? 'A' : NewAScore == NewBScore ? 'D' : 'B';
        // Only the move finally played carries the bonus into the scores.
        if (Move->Awesomeness == Infinity) {
            AScore = NewAScore;
            BScore = NewBScore;
        }
    }

    Move->Hero->x = xt;
    Move->Hero->y = yt;
    Field[xf][yf] = '-';
    Field[xt][yt] = Current;
    ++Ply;
}

void UnmakeMove(T_MoveList* Move) {
    const int xf = Move->x_from;
    const int yf = Move->y_from;
    const int xt = Move->x_to;
    const int yt = Move->y_to;
    const bool MoverIsA = Current == 'A';
    int* const MoverCol = MoverIsA ? ACol : BCol;
    int* const MoverRow = MoverIsA ? ARow : BRow;
    std::uint32_t& MoverColPacked = MoverIsA ? AColPacked : BColPacked;
    std::uint32_t& MoverRowPacked = MoverIsA ? ARowPacked : BRowPacked;

    const char Eaten = Move->Eaten;
    if (Eaten == Other(Current)) {
        Score(Current) -= 1;
        Move->Corpse->Alive = true;
        if (MoverIsA) {
            ++BSize, ++BNum, ++BRow[yt], ++BCol[xt];
            BRowPacked += Packed(yt), BColPacked += Packed(xt);
        } else {
            ++ASize, ++ANum, ++ARow[yt], ++ACol[xt];
            ARowPacked += Packed(yt), AColPacked += Packed(xt);
        }
    } else if (Eaten == '1') {
        Score(Current) -= 1;
    } else if (Eaten == '2') {
        Score(Current) -= 2;
    }
    ++MoverRow[yf], ++MoverCol[xf], --MoverRow[yt], --MoverCol[xt];
    MoverRowPacked += Packed(yf) - Packed(yt);
    MoverColPacked += Packed(xf) - Packed(xt);

    LineUps.pop_back();
    Move->Hero->x = xf;
    Move->Hero->y = yf;
    Winner = 'U';
    Field[xf][yf] = Current;
    Field[xt][yt] = Eaten;
    --Ply;
}

// ---------------------------------------------------------------------------------------------
// Evaluation

int Evaluate() {
    int ABalance = 100 * (AScore - BScore);
    if (Current == 'A' && AScore > BScore)
        ABalance += 100 * (8 - ASize) + 80 * (8 - BSize);
    if (Current == 'B' && BScore > AScore)
        ABalance -= 100 * (8 - BSize) + 80 * (8 - ASize);

    ABalance += 9 * (60 - A_TheEndIsNigh);
    if (Ply > 30 && ASize <= 6 && AScore - BScore > 2)
        ABalance += 135 * (60 - A_TheEndIsNigh);
    if (A_TheEndIsNigh <= 4 && ASize <= 5 && AScore - BScore > -2)
        ABalance += 150;
    if (A_TheEndIsNigh <= 3 && ASize <= 4 && AScore - BScore > -2)
        ABalance += 100;

    ABalance -= 9 * (60 - B_TheEndIsNigh);
    if (Ply > 30 && BSize <= 6 && BScore - AScore > 2)
        ABalance -= 135 * (60 - B_TheEndIsNigh);
    if (B_TheEndIsNigh <= 4 && BSize <= 5 && BScore - AScore > -2)
        ABalance -= 150;
    if (B_TheEndIsNigh <= 3 && BSize <= 4 && BScore - AScore > -2)
        ABalance -= 100;

    return Current == 'A' ? ABalance : -ABalance;
}

// ---------------------------------------------------------------------------------------------
// Search

// Nominal depth in plies: deeper as the board empties.
int SearchDepth() {
    return (50 - ASize - BSize) * 6 / 34;
}

// Share of the remaining time one move may use; the endgame rule also covers steps past 60.
double TimeBudget(int Step, double RemainingTime) {
    if (Step <= 10)
        return RemainingTime / 20.0;
    if (Step <= 20)
        return RemainingTime / 15.0;
    if (Step <= 40)
        return RemainingTime / 10.0;
    return RemainingTime / 5.0;
}

// The value of the node for the side to move there. On entry Current is the side that made the
// last move; it is switched for the node and switched back before returning.
int NegaScout(int Depth, int alpha, int beta, T_MoveList* KeepMove) {
    ++NodeCount;
    // 1. The side to move at this node.
    Current = Other(Current);

    // 2. Time check: a node entered late is searched shallower, one entered after the budget
    //    is only evaluated. The clock is read at every 16th node (see NodesPerClockRead).
    if (--NodesUntilClockRead <= 0) {
        NodesUntilClockRead = NodesPerClockRead;
        Slowpoke = ElapsedSeconds();
    }
    if (Slowpoke > ArmageddonClock / 1.5) {
        Depth -= 1;
        ++ShortenedNodes;
    }
    if (Slowpoke > ArmageddonClock)
        Depth = 0;

    int Result;
    const int Mark = MoveStackTop;
    // 3. A leaf is evaluated statically; 4. any other node gets its ordered move list.
    T_MoveList* const Moves = Depth > 0 ? GenerateMoves() : nullptr;
    if (Depth <= 0) {
        Result = Evaluate();
    } else if (!Moves) {
        // No move: the side to move has lost, and the side that just moved gets the win.
        Result = Ply - Infinity;
    } else {
        bool First = true;
        for (T_MoveList* Move = Moves; Move && alpha < beta; Move = Proceed(Move)) {
            MakeMove(Move);
            int Value;
            const char Outcome = IsCurrent(Winner);
            if (Outcome == 'Y') {
                Value = Infinity - Ply;
            } else if (Outcome == 'N') {
                Value = Ply - Infinity;
            } else if (Outcome == 'D') {
                Value = 0;
            } else if (First) {
                // 5. The first move is searched with the full window.
                Value = -NegaScout(Depth - 1, -beta, -alpha, nullptr);
            } else {
                // 6. Later moves get a null window, and a full re-search when they beat it.
                Value = -NegaScout(Depth - 1, -alpha - 1, -alpha, nullptr);
                if (alpha < Value && Value < beta)
                    Value = -NegaScout(Depth - 1, -beta, -Value, nullptr);
            }
            // Only a strictly better value replaces the kept move: ties keep the earlier one.
            if (Value > alpha) {
                alpha = Value;
                if (KeepMove)
                    *KeepMove = *Move;
            }
            UnmakeMove(Move);
            First = false;
        }
        Result = alpha;
    }
    MoveStackTop = Mark;

    // 7. Back to the side that made the last move.
    Current = Other(Current);
    return Result;
}

void Go() {
    SetUpSearchState();
    // 1. Depth from the number of checkers on the board.
    const int Depth = SearchDepth();
    // 2.-3. The budget for this move from the side's remaining time and the step.
    MyTime = Me == 'A' ? ATime : BTime;
    ArmageddonClock = TimeBudget(Ply, MyTime);

    // 4. One search of Me's moves.
    T_MoveList CurrentMove;
    NodesUntilClockRead = 0;
    NegaScout(Depth, -Infinity, Infinity, &CurrentMove);

    // 5. Play the best move; the marker lets the line-up bonus reach the scores.
    Current = Me;
    // A root cut before it tried a move still plays: the first move of the ordered list.
    if (!CurrentMove.Hero) {
        const int Mark = MoveStackTop;
        CurrentMove = *GenerateAllMoves();
        MoveStackTop = Mark;
    }
    CurrentMove.Awesomeness = Infinity;
    MakeMove(&CurrentMove);

    // 6. Take the whole run's time off the clock.
    const double Elapsed = ElapsedSeconds();
    if (Me == 'A')
        ATime -= Elapsed;
    else
        BTime -= Elapsed;
}

#ifndef AUTOPLAYER_NO_MAIN
int main() {
    std::string Text;
    std::string Problem = LoadPositionFile("matrix.txt", Text);
    if (Problem.empty()) {
        std::istringstream In(Text);
        Problem = ReadPosition(In);
    }
    if (!Problem.empty()) {
        std::cerr << "autoplayer: " << Problem << '\n';
        return 1;
    }

    try {
        Go();
    } catch (const char* Failure) {
        std::cerr << "autoplayer: " << Failure << '\n';
        return 1;
    }

    std::ofstream Out("matrix.txt", std::ios::binary | std::ios::trunc);
    WritePosition(Out);
    Out.close();
    if (!Out) {
        std::cerr << "autoplayer: cannot write \"matrix.txt\"\n";
        return 1;
    }
    return 0;
}
#endif
