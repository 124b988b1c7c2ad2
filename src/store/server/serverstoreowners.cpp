// Who sees and changes what on a database server: the bookkeeping that only
// the store's own functions write, each record's owner, the team's roles and
// whether its folder is shared or owned, the row-level security that holds
// every member to it (psql too), and who has which record open.
#include "serverstore.h"

#include "serverconnection.h"

#include <QtEndian>

#include <libpq-fe.h>

namespace {

// What every store of a schema shares beyond its tables: the team (one row:
// whether the folder is owned, and the team's name, whose roles are
// <team>_write for members, <team>_manage for managers, <team>_read for
// those who only read), and who has which record open. The functions that
// write bookkeeping run as the schema's owner with a fixed search_path, so
// that members need, and get, no write on those tables. session_user is the
// login role even inside them: neither a member's SET ROLE nor anything
// passed in can make a write another's. `S` stands for the schema, `Q` for
// it as a text literal.
const char TeamSchema[] = R"SQL(
CREATE TABLE IF NOT EXISTS @S@.quillmark_team(
    single boolean PRIMARY KEY DEFAULT true CHECK (single), owned boolean NOT NULL DEFAULT false, team text);
INSERT INTO @S@.quillmark_team DEFAULT VALUES ON CONFLICT DO NOTHING;
CREATE TABLE IF NOT EXISTS @S@.quillmark_presence(
    pid integer PRIMARY KEY, who text NOT NULL, file text COLLATE "C" NOT NULL, rkey text COLLATE "C" NOT NULL,
    since timestamptz NOT NULL, seen timestamptz NOT NULL);
ALTER TABLE @S@.quillmark_presence ENABLE ROW LEVEL SECURITY;
ALTER TABLE @S@.quillmark_deleted ADD COLUMN IF NOT EXISTS owner text COLLATE "C" NOT NULL DEFAULT '';
DO $quillmark$ BEGIN
    IF (SELECT array_length(conkey, 1) FROM pg_constraint
        WHERE conrelid = '@S@.quillmark_deleted'::regclass AND contype = 'p') = 2 THEN
        ALTER TABLE @S@.quillmark_deleted DROP CONSTRAINT quillmark_deleted_pkey;
        ALTER TABLE @S@.quillmark_deleted ADD PRIMARY KEY (file, rkey, owner);
    END IF;
END $quillmark$;

CREATE OR REPLACE FUNCTION @S@.quillmark_role(suffix text) RETURNS oid LANGUAGE sql STABLE
    SET search_path = pg_catalog, pg_temp AS $quillmark$
    SELECT r.oid FROM @S@.quillmark_team t JOIN pg_roles r ON r.rolname = t.team || suffix
$quillmark$;
-- Sees every record: everyone in a shared folder, managers and readers in an owned one.
CREATE OR REPLACE FUNCTION @S@.quillmark_sees_all() RETURNS boolean LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp AS $quillmark$
    SELECT NOT t.owned
        OR coalesce(pg_has_role(session_user, @S@.quillmark_role('_manage'), 'MEMBER'), false)
        OR coalesce(pg_has_role(session_user, @S@.quillmark_role('_read'), 'MEMBER'), false)
    FROM @S@.quillmark_team t
$quillmark$;
CREATE OR REPLACE FUNCTION @S@.quillmark_manages() RETURNS boolean LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp AS $quillmark$
    SELECT coalesce(pg_has_role(session_user, @S@.quillmark_role('_manage'), 'MEMBER'), false)
$quillmark$;
-- Changes every record it may write: everyone in a shared folder, managers in an owned one.
CREATE OR REPLACE FUNCTION @S@.quillmark_changes_all() RETURNS boolean LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp AS $quillmark$
    SELECT NOT t.owned OR @S@.quillmark_manages() FROM @S@.quillmark_team t
$quillmark$;
-- Whether a login role is one of the team's, one a record may be handed to.
CREATE OR REPLACE FUNCTION @S@.quillmark_is_member(who oid) RETURNS boolean LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp AS $quillmark$
    SELECT coalesce((SELECT r.rolcanlogin AND NOT r.rolsuper FROM pg_roles r WHERE r.oid = who), false)
       AND (coalesce(pg_has_role(who, @S@.quillmark_role('_write'), 'MEMBER'), false)
            OR coalesce(pg_has_role(who, @S@.quillmark_role('_manage'), 'MEMBER'), false))
$quillmark$;
CREATE OR REPLACE FUNCTION @S@.quillmark_members() RETURNS SETOF text LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp AS $quillmark$
    SELECT r.rolname::text FROM pg_roles r WHERE @S@.quillmark_is_member(r.oid) ORDER BY 1
$quillmark$;

-- A writer's turn on one file (see quillmark_lock), and the kind its writes
-- are recorded as. Only for those who may write the file: nobody else can
-- hold its writers up.
CREATE OR REPLACE FUNCTION @S@.quillmark_turn(target text, kind text) RETURNS void LANGUAGE plpgsql
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $quillmark$
BEGIN
    IF NOT has_table_privilege(session_user, @Q@ || '.' || quote_ident(target), 'INSERT, UPDATE, DELETE') THEN
        RAISE EXCEPTION 'permission denied for table %', target USING ERRCODE = '42501';
    END IF;
    PERFORM 1 FROM @S@.quillmark_files WHERE name = target FOR UPDATE;
    IF kind IS NOT NULL THEN
        PERFORM set_config('quillmark.change_kind', kind, true);
    END IF;
END $quillmark$;
-- Drops all but the newest `keep` delete markers of a file.
CREATE OR REPLACE FUNCTION @S@.quillmark_prune(target text, keep bigint) RETURNS void LANGUAGE plpgsql
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $quillmark$
BEGIN
    IF NOT has_table_privilege(session_user, @Q@ || '.' || quote_ident(target), 'DELETE') THEN
        RAISE EXCEPTION 'permission denied for table %', target USING ERRCODE = '42501';
    END IF;
    UPDATE @S@.quillmark_files SET pruned = greatest(pruned, coalesce((SELECT change FROM @S@.quillmark_deleted
        WHERE file = target ORDER BY change DESC LIMIT 1 OFFSET keep), 0)) WHERE name = target;
    DELETE FROM @S@.quillmark_deleted WHERE file = target
        AND change <= (SELECT pruned FROM @S@.quillmark_files WHERE name = target);
END $quillmark$;
-- Whose a record is, for a member told they may not change it. Says
-- nothing to a role that may not write the file.
CREATE OR REPLACE FUNCTION @S@.quillmark_owner_of(target text, key text) RETURNS text LANGUAGE plpgsql STABLE
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $quillmark$
DECLARE
    found text;
BEGIN
    IF NOT has_table_privilege(session_user, @Q@ || '.' || quote_ident(target), 'INSERT') THEN
        RETURN NULL;
    END IF;
    EXECUTE format('SELECT owner FROM %s.%I WHERE rkey = $1', @Q@, target) INTO found USING key;
    RETURN found;
END $quillmark$;
-- Who has a record open in an editor: one row per connection, kept fresh
-- every few seconds while it is open; a null key says it was closed.
CREATE OR REPLACE FUNCTION @S@.quillmark_open(target text, key text) RETURNS void LANGUAGE plpgsql
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $quillmark$
BEGIN
    IF key IS NULL THEN
        DELETE FROM @S@.quillmark_presence WHERE pid = pg_backend_pid();
    ELSIF has_table_privilege(session_user, @Q@ || '.' || quote_ident(target), 'SELECT') THEN
        INSERT INTO @S@.quillmark_presence VALUES(pg_backend_pid(), session_user, target, key, now(), now())
            ON CONFLICT (pid) DO UPDATE SET seen = now(), who = EXCLUDED.who,
                since = CASE WHEN quillmark_presence.file = EXCLUDED.file AND quillmark_presence.rkey = EXCLUDED.rkey
                             THEN quillmark_presence.since ELSE now() END,
                file = EXCLUDED.file, rkey = EXCLUDED.rkey;
        -- Those gone for long are forgotten.
        DELETE FROM @S@.quillmark_presence WHERE seen < now() - interval '10 minutes';
    END IF;
    PERFORM pg_notify('quillmark', (SELECT nspname FROM pg_namespace WHERE oid = '@S@'::regnamespace) || '/' || target
                                   || '#presence');
END $quillmark$;

-- The trigger functions every file shares, run as the schema's owner.
ALTER FUNCTION @S@.quillmark_lock() SECURITY DEFINER SET search_path = pg_catalog, pg_temp;
ALTER FUNCTION @S@.quillmark_notify() SECURITY DEFINER SET search_path = pg_catalog, pg_temp;
CREATE OR REPLACE FUNCTION @S@.quillmark_number() RETURNS trigger LANGUAGE plpgsql
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $quillmark$
BEGIN
    NEW.change := nextval('@S@.quillmark_change');
    IF TG_OP = 'INSERT' THEN
        DELETE FROM @S@.quillmark_deleted WHERE file = TG_TABLE_NAME AND rkey = NEW.rkey AND owner = '';
    END IF;
    RETURN NEW;
END $quillmark$;
-- A deleted record's marker names its owner, who (with those who see all)
-- alone may see it.
CREATE OR REPLACE FUNCTION @S@.quillmark_mark() RETURNS trigger LANGUAGE plpgsql
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $quillmark$
BEGIN
    INSERT INTO @S@.quillmark_deleted(file, rkey, change, owner)
        VALUES(TG_TABLE_NAME, OLD.rkey, nextval('@S@.quillmark_change'), coalesce(to_jsonb(OLD) ->> 'owner', ''))
        ON CONFLICT (file, rkey, owner) DO UPDATE SET change = EXCLUDED.change;
    RETURN NULL;
END $quillmark$;

-- Delete markers: a member's feed tells them of their own records only.
ALTER TABLE @S@.quillmark_deleted ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS quillmark_see ON @S@.quillmark_deleted;
CREATE POLICY quillmark_see ON @S@.quillmark_deleted FOR SELECT
    USING (owner = '' OR owner = session_user::text OR (SELECT @S@.quillmark_sees_all()));
)SQL";

// One table's owners: the column, the trigger that sets it, the policies.
// A new record is its writer's; only a manager may name another owner (an
// import for the team, a hand-over), and only one of the team. A record
// handed over leaves a marker for its last owner, numbered as the write
// itself: a reader who still sees the record takes the record. @T@ the
// table, @N@ its name as a literal.
const char TableOwners[] = R"SQL(
ALTER TABLE @T@ ADD COLUMN IF NOT EXISTS owner text COLLATE "C";
CREATE INDEX IF NOT EXISTS quillmark_owner ON @T@(owner);
-- Records of the last release are their first writer's, as the history
-- says, else of the one who gives the table its owners.
UPDATE @T@ r SET owner = coalesce((SELECT h.who FROM @S@.quillmark_history h
    WHERE h.file = @N@ AND h.rkey = r.rkey ORDER BY h.change LIMIT 1), session_user) WHERE owner IS NULL;
ALTER TABLE @T@ ALTER COLUMN owner SET NOT NULL;
CREATE OR REPLACE FUNCTION @S@.quillmark_check_owner(owner text) RETURNS void LANGUAGE plpgsql STABLE
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $quillmark$
BEGIN
    IF NOT @S@.quillmark_manages() THEN
        RAISE EXCEPTION 'only a manager of the team may give a record to another owner' USING ERRCODE = '42501';
    END IF;
    IF NOT coalesce(@S@.quillmark_is_member(to_regrole(quote_ident(owner))), false) THEN
        RAISE EXCEPTION '% is not a member of the team', coalesce(owner, 'nobody') USING ERRCODE = '22023';
    END IF;
END $quillmark$;
CREATE OR REPLACE FUNCTION @S@.quillmark_owner() RETURNS trigger LANGUAGE plpgsql
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $quillmark$
BEGIN
    IF TG_OP = 'INSERT' THEN
        -- Another owner named is checked once per statement (quillmark_owners_added).
        IF coalesce(NEW.owner, '') = '' THEN
            NEW.owner := session_user;
        END IF;
    ELSIF NEW.owner IS DISTINCT FROM OLD.owner THEN
        PERFORM @S@.quillmark_check_owner(NEW.owner);
        INSERT INTO @S@.quillmark_deleted(file, rkey, change, owner) VALUES(TG_TABLE_NAME, OLD.rkey, NEW.change, OLD.owner)
            ON CONFLICT (file, rkey, owner) DO UPDATE SET change = EXCLUDED.change;
    ELSE
        RETURN NEW;
    END IF;
    DELETE FROM @S@.quillmark_deleted WHERE file = TG_TABLE_NAME AND rkey = NEW.rkey AND owner = NEW.owner;
    RETURN NEW;
END $quillmark$;
CREATE OR REPLACE FUNCTION @S@.quillmark_owners_added() RETURNS trigger LANGUAGE plpgsql
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $quillmark$
BEGIN
    PERFORM @S@.quillmark_check_owner(o.owner) FROM (SELECT DISTINCT owner FROM added WHERE owner <> session_user) o;
    RETURN NULL;
END $quillmark$;
@OWNER_TRIGGERS@DROP TRIGGER IF EXISTS quillmark_owners_added ON @T@;
CREATE TRIGGER quillmark_owners_added AFTER INSERT ON @T@ REFERENCING NEW TABLE AS added
    FOR EACH STATEMENT EXECUTE FUNCTION @S@.quillmark_owners_added();

ALTER TABLE @T@ ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS quillmark_see ON @T@;
DROP POLICY IF EXISTS quillmark_add ON @T@;
DROP POLICY IF EXISTS quillmark_change ON @T@;
DROP POLICY IF EXISTS quillmark_remove ON @T@;
CREATE POLICY quillmark_see ON @T@ FOR SELECT
    USING (owner = session_user::text OR (SELECT @S@.quillmark_sees_all()));
CREATE POLICY quillmark_add ON @T@ FOR INSERT
    WITH CHECK (owner = session_user::text OR (SELECT @S@.quillmark_changes_all()));
CREATE POLICY quillmark_change ON @T@ FOR UPDATE
    USING (owner = session_user::text OR (SELECT @S@.quillmark_changes_all()));
CREATE POLICY quillmark_remove ON @T@ FOR DELETE
    USING (owner = session_user::text OR (SELECT @S@.quillmark_changes_all()));

-- The history of a record: for those who see the record now, and for its
-- owner at the time of each change (a deleted record's, to restore it).
ALTER TABLE @S@.quillmark_history ADD COLUMN IF NOT EXISTS owner text COLLATE "C" NOT NULL DEFAULT '';
ALTER TABLE @S@.quillmark_history ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS quillmark_see ON @S@.quillmark_history;
CREATE POLICY quillmark_see ON @S@.quillmark_history FOR SELECT
    USING (file <> @N@ OR owner = session_user::text OR (SELECT @S@.quillmark_sees_all())
           OR EXISTS(SELECT 1 FROM @T@ r WHERE r.rkey = quillmark_history.rkey));
-- Who has a record open, for those who see it.
DROP POLICY IF EXISTS quillmark_see ON @S@.quillmark_presence;
CREATE POLICY quillmark_see ON @S@.quillmark_presence FOR SELECT
    USING (file = @N@ AND EXISTS(SELECT 1 FROM @T@ r WHERE r.rkey = quillmark_presence.rkey));
)SQL";

// The trigger that names a record's owner: on a table that numbers its
// new rows unless they come numbered (quillmark_number_added), two, so that
// a load that numbered its rows also named their owners and cleared their
// markers. The one for new rows fires before the numbering (triggers fire
// in the order of their names), and so sees the row as it came; an
// update's after it, to take the update's number.
const char OwnerTrigger[] = R"SQL(
DROP TRIGGER IF EXISTS quillmark_owner ON @T@;
CREATE TRIGGER quillmark_owner BEFORE INSERT OR UPDATE ON @T@
    FOR EACH ROW EXECUTE FUNCTION @S@.quillmark_owner();
)SQL";
// Used instead of OwnerTrigger when the table already has the trigger that numbers new rows.
// Updates still run quillmark_owner on every row. Inserts run it only for rows that meet the
// condition put in for @UNNUMBERED@, which unnumbered() builds from the quoted schema. A load that
// numbers its own rows names their owners and clears their markers in the one statement sendHeld
// builds, so those rows need not pass through the per-row owner trigger.
const char OwnerTriggers[] = R"SQL(
DROP TRIGGER IF EXISTS quillmark_owner ON @T@;
CREATE TRIGGER quillmark_owner BEFORE UPDATE ON @T@
    FOR EACH ROW EXECUTE FUNCTION @S@.quillmark_owner();
DROP TRIGGER IF EXISTS quillmark_added_owner ON @T@;
CREATE TRIGGER quillmark_added_owner BEFORE INSERT ON @T@
    FOR EACH ROW WHEN (@UNNUMBERED@) EXECUTE FUNCTION @S@.quillmark_owner();
)SQL";

// Takes every direct write on the bookkeeping from everyone but the
// schema's owner, whatever granted it (a default privilege for the team's
// writers included): only the store's functions write it.
const char LockDown[] = R"SQL(
DO $quillmark$
DECLARE
    g record;
BEGIN
    FOR g IN SELECT DISTINCT c.oid::regclass AS rel, c.relkind, a.grantee FROM pg_class c
             CROSS JOIN LATERAL aclexplode(c.relacl) a
             WHERE c.relnamespace = '@S@'::regnamespace AND a.grantee <> c.relowner
               AND c.relname IN ('quillmark_files', 'quillmark_deleted', 'quillmark_history', 'quillmark_team',
                                 'quillmark_presence', 'quillmark_change')
               AND a.privilege_type IN ('INSERT', 'UPDATE', 'DELETE', 'TRUNCATE', 'USAGE', 'REFERENCES', 'TRIGGER')
    LOOP
        EXECUTE format(CASE WHEN g.relkind = 'S' THEN 'REVOKE USAGE, UPDATE ON SEQUENCE %s FROM %s'
                            ELSE 'REVOKE INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER ON %s FROM %s' END,
                       g.rel, CASE WHEN g.grantee = 0 THEN 'PUBLIC' ELSE g.grantee::regrole::text END);
    END LOOP;
END $quillmark$;
)SQL";

// Quotes a text as a SQL string literal: it doubles each single quote, wraps the result in single
// quotes, then encodes it as UTF-8 for splicing into statements, so a'b becomes 'a''b'. It fills
// @Q@ and @N@, and the table argument in teamQuery.
QByteArray literal(const QString &text)
{
    QString quoted = text;
    quoted.replace(u'\'', QLatin1String("''"));
    return (u'\'' + quoted + u'\'').toUtf8();
}

} // namespace

// Builds the shared schema script with the lock-down appended, so every run that creates or
// updates the team's functions and tables ends by revoking direct writes on the bookkeeping. @Q@
// becomes the quoted schema as a text literal for has_table_privilege's name argument. With the
// schema quoted as "My Team", @Q@ is '"My Team"', and @Q@ || '.' || quote_ident('notes') yields
// "My Team".notes.
QByteArray ServerStore::teamSchema(const QString &quotedSchema)
{
    QByteArray sql = QByteArray(TeamSchema) + LockDown;
    sql.replace("@Q@", literal(quotedSchema));
    // Every @S@ becomes the bare quoted identifier, including those inside the '@S@'::regnamespace
    // and '@S@.quillmark_deleted'::regclass literals.
    sql.replace("@S@", quotedSchema.toUtf8());
    return sql;
}

// LockDown on its own, with only @S@ to fill. keepOwners runs it again after the history's schema,
// so any write grant on the listed tables or sequence made in between is revoked as well.
QByteArray ServerStore::lockDown(const QString &quotedSchema)
{
    QByteArray sql = LockDown;
    sql.replace("@S@", quotedSchema.toUtf8());
    return sql;
}

// Gives a table owners once, in one transaction: the shared team schema, then the owner column
// with its triggers and policies, then the history's schema, then a second lock-down. A table that
// already has owners succeeds with nothing done, and a refusal from writable() is passed back. A
// table without history is refused with m_error set, because the script backfills owners from
// quillmark_history and adds an owner column to it.
int ServerStore::keepOwners()
{
    if (m_hasOwners)
        return Vmx::Ok;
    if (const int refused = writable(); refused != Vmx::Ok)
        return refused;
    if (!m_hasHistory) {
        m_error = QStringLiteral("the table %1 keeps no history").arg(m_table);
        return Vmx::CannotWrite;
    }
    QMutexLocker lock(&m_server->mutex());
    // This method issues its own BEGIN and COMMIT, which would end a batch's open transaction, so
    // it is refused while one is open.
    if (m_server->inBatch) {
        m_error = QStringLiteral("a batch is open on this server");
        return Vmx::CannotWrite;
    }
    dropBuffer();
    QString ignored;
    // Rolls the transaction back and sends the rollback's own error to ignored, so m_error keeps
    // the one that caused the failure. The rollback also frees the advisory lock taken below.
    auto fail = [&] {
        m_server->command("ROLLBACK", ignored);
        return Vmx::CannotWrite;
    };
    // All of it or nothing; two programs giving it at once take turns, as in create.
    if (!m_server->command("BEGIN", m_error))
        return Vmx::CannotWrite;
    // A transaction-level advisory lock keyed by hashtext of the schema name. Another program
    // doing this for a table of the same schema waits here until the first commits or rolls back;
    // for the same table, it then finds the owner column and skips the script.
    PGresult *turn = run("SELECT pg_advisory_xact_lock(hashtext($1))", {m_schema.toUtf8()});
    if (!turn)
        return fail();
    PQclear(turn);
    // Checked inside the lock rather than trusting m_hasOwners, since another program may have
    // added the column after this store was opened. Columns that were dropped but are still listed
    // in pg_attribute are excluded.
    PGresult *present = run("SELECT EXISTS(SELECT 1 FROM pg_attribute WHERE attrelid = to_regclass($1) AND "
                            "attname = 'owner' AND NOT attisdropped), EXISTS(SELECT 1 FROM pg_trigger WHERE "
                            "tgrelid = to_regclass($1) AND tgname = '" + QByteArray(NumberAddedTrigger) + "')",
                            {m_records});
    if (!present)
        return fail();
    // Results come back in binary form, where a boolean is a single byte, 1 for true.
    const bool there = *PQgetvalue(present, 0, 0) == 1;
    const bool numbersAdded = *PQgetvalue(present, 0, 1) == 1;
    PQclear(present);
    // Only a table still without the column gets the script; otherwise the transaction just
    // commits and the flags below are set.
    if (!there) {
        // The team schema must run before this script. The script's policies call
        // quillmark_sees_all and quillmark_changes_all, and its trigger functions write
        // quillmark_deleted's owner column; the team schema creates all three.
        QByteArray sql = TableOwners;
        // @OWNER_TRIGGERS@ must be replaced first, since the text put in carries @T@ and @S@, and,
        // in OwnerTriggers, @UNNUMBERED@, which the later replacements fill.
        sql.replace("@OWNER_TRIGGERS@", numbersAdded ? OwnerTriggers : OwnerTrigger);
        sql.replace("@UNNUMBERED@", unnumbered(m_server->quote(m_schema).toUtf8()));
        sql.replace("@N@", literal(m_table));
        sql.replace("@T@", m_records);
        sql.replace("@S@", m_server->quote(m_schema).toUtf8());
        // The history's trigger learns to name the owner of each change, and a hand-over.
        if (!m_server->command(teamSchema(m_server->quote(m_schema)), m_error) || !m_server->command(sql, m_error)
            || !m_server->command(historySchema(true), m_error)
            || !m_server->command(lockDown(m_server->quote(m_schema)), m_error))
            return fail();
    }
    // COMMIT releases the advisory lock. The flags are set only after it succeeds, so a failed
    // attempt leaves the store as it was.
    if (!m_server->command("COMMIT", m_error))
        return fail();
    m_hasOwners = true;
    m_hasTeamFunctions = true;
    // Reads the team row afresh so m_team reflects the owners now in place; its result is this
    // method's result.
    return readTeam();
}

// Builds the query whose single row takeTeam reads. Its columns are whether the folder is owned,
// whether the login role manages, the login role's name, and whether the role lacks INSERT on the
// records table (read-only). records is already a quoted table name and is passed to
// has_table_privilege as a text literal.
QByteArray ServerStore::teamQuery(const QByteArray &schema, const QByteArray &records)
{
    return "SELECT t.owned, " + schema + ".quillmark_manages(), session_user, NOT has_table_privilege("
           + literal(QString::fromUtf8(records)) + ", 'INSERT') FROM " + schema + ".quillmark_team t";
}

// Copies the team row into m_team. Anything other than exactly one row leaves m_team as it was;
// quillmark_team's primary key is a column checked to be true, so the table holds at most one row.
// Booleans are read in binary form as 1 for true, and the name is read by its length.
void ServerStore::takeTeam(const PGresult *team)
{
    if (PQntuples(team) != 1)
        return;
    m_team.owners = m_hasOwners;
    m_team.owned = *PQgetvalue(team, 0, 0) == 1;
    m_team.manager = *PQgetvalue(team, 0, 1) == 1;
    m_team.me = QString::fromUtf8(PQgetvalue(team, 0, 2), PQgetlength(team, 0, 2));
    m_team.readOnly = *PQgetvalue(team, 0, 3) == 1;
}

// Runs teamQuery under the connection mutex and stores the row. A failed query is ReadError and
// leaves m_team unchanged.
int ServerStore::readTeam()
{
    QMutexLocker lock(&m_server->mutex());
    PGresult *team = run(teamQuery(schemaName(), m_records));
    if (!team)
        return Vmx::ReadError;
    takeTeam(team);
    PQclear(team);
    return Vmx::Ok;
}

// The schema as a quoted identifier in UTF-8, ready to prefix the team's functions and tables in
// statements.
QByteArray ServerStore::schemaName() const
{
    return m_server->quote(m_schema).toUtf8();
}

// Reads the team anew only when the table has owners. Without owners, it returns the cached m_team
// with owners set to false.
int ServerStore::teamAccess(TeamAccess &access)
{
    if (m_hasOwners) {
        if (const int read = readTeam(); read != Vmx::Ok)
            return read;
    }
    access = m_team;
    access.owners = m_hasOwners;
    return Vmx::Ok;
}

// Gives one record to another owner with a plain UPDATE of its owner column and leaves the checks
// to the server. The quillmark_owner trigger refuses a non-manager or a role outside the team, and
// leaves a delete marker for the previous owner, numbered as the write itself. The change kind is
// a hand-over for the duration of recorded and is restored afterwards, whatever the result.
int ServerStore::handOver(const QString &recordKey, const QString &owner)
{
    if (const int refused = writable(); refused != Vmx::Ok)
        return refused;
    if (!m_hasOwners) {
        m_error = QStringLiteral("the table %1 has no owners").arg(m_table);
        return Vmx::NotPossible;
    }
    QMutexLocker lock(&m_server->mutex());
    dropBuffer();
    const QString kind = m_changeKind;
    m_changeKind = ChangeKind::HandOver();
    const int result = recorded([&] {
        Bound row;
        row.values = {recordKey.toUtf8(), owner.toUtf8()};
        row.binary = {false, false};
        row.null = {false, false};
        const auto told = kindClause(row, " FROM ");
        PGresult *handed = run(told.first + "UPDATE " + m_records + " SET owner = $2" + told.second
                                   + " WHERE rkey = $1",
                               row.values, row.binary, row.null);
        if (!handed)
            return int(Vmx::CannotWrite);
        // PQcmdTuples gives the affected row count as text. "0" means no row matched, either
        // because the key does not exist or because row-level security hides the row from an
        // UPDATE by this role; hence the wording of the error.
        const bool found = qstrcmp(PQcmdTuples(handed), "0") != 0;
        PQclear(handed);
        if (!found)
            m_error = QStringLiteral("there is no record %1 that this role may change").arg(recordKey);
        return int(found ? Vmx::Ok : Vmx::NotFound);
    });
    m_changeKind = kind;
    return result;
}

// Lists login roles that are not superusers and belong to the team's _write or _manage role,
// sorted by name. A schema without the team functions yields an empty list and Ok.
int ServerStore::teamMembers(QStringList &members)
{
    members.clear();
    if (!m_hasTeamFunctions)
        return Vmx::Ok;
    QMutexLocker lock(&m_server->mutex());
    dropBuffer();
    PGresult *rows = run("SELECT " + schemaName() + ".quillmark_members()");
    if (!rows)
        return Vmx::ReadError;
    for (int row = 0; row < PQntuples(rows); ++row)
        members.append(QString::fromUtf8(PQgetvalue(rows, row, 0), PQgetlength(rows, row, 0)));
    PQclear(rows);
    return Vmx::Ok;
}

// quillmark_owner_of returns null both when the record does not exist and when this role may not
// insert into the table, so both cases come back as NotFound with an empty owner.
int ServerStore::ownerOf(const QString &recordKey, QString &owner)
{
    owner.clear();
    if (!m_hasOwners)
        return Vmx::NotFound;
    QMutexLocker lock(&m_server->mutex());
    dropBuffer();
    PGresult *row = run("SELECT " + schemaName() + ".quillmark_owner_of($1, $2)", {m_tableName, recordKey.toUtf8()});
    if (!row)
        return Vmx::ReadError;
    const bool found = PQntuples(row) == 1 && !PQgetisnull(row, 0, 0);
    if (found)
        owner = QString::fromUtf8(PQgetvalue(row, 0, 0), PQgetlength(row, 0, 0));
    PQclear(row);
    return found ? Vmx::Ok : Vmx::NotFound;
}

// An empty key is sent as SQL null, which quillmark_open takes as closing: it deletes this
// connection's row instead of inserting one. Either way, the function sends a notification on
// channel quillmark with the payload schema/table#presence, which presenceVersion counts.
int ServerStore::setOpenRecord(const QString &recordKey)
{
    if (!m_hasOwners)
        return Vmx::NotPossible;
    QMutexLocker lock(&m_server->mutex());
    dropBuffer();
    const QList<bool> null{false, recordKey.isEmpty()};
    PGresult *told = run("SELECT " + schemaName() + ".quillmark_open($1, $2)", {m_tableName, recordKey.toUtf8()},
                         {}, null);
    if (!told)
        return Vmx::CannotWrite;
    PQclear(told);
    return Vmx::Ok;
}

// Lists others who have this record open, earliest opener first. A row counts only if its
// connection refreshed it within 25 seconds and its backend pid still appears in pg_stat_activity;
// this connection's own row is left out. The presence policy shows only rows of this table whose
// record the caller can see.
int ServerStore::othersWithOpen(const QString &recordKey, QList<Presence> &others)
{
    others.clear();
    if (!m_hasOwners)
        return Vmx::NotPossible;
    QMutexLocker lock(&m_server->mutex());
    dropBuffer();
    // A program that stopped telling it is still there is gone: a crash, a
    // cut connection. One whose connection ended is gone at once.
    PGresult *rows = run("SELECT who, extract(epoch FROM since)::bigint FROM " + schemaName()
                             + ".quillmark_presence p WHERE file = $1 AND rkey = $2 AND pid <> pg_backend_pid() "
                               "AND seen > now() - interval '25 seconds' "
                               "AND EXISTS(SELECT 1 FROM pg_stat_activity a WHERE a.pid = p.pid) ORDER BY since",
                         {m_tableName, recordKey.toUtf8()});
    if (!rows)
        return Vmx::ReadError;
    for (int row = 0; row < PQntuples(rows); ++row)
        others.append({QString::fromUtf8(PQgetvalue(rows, row, 0), PQgetlength(rows, row, 0)),
                       QDateTime::fromSecsSinceEpoch(qFromBigEndian<qint64>(PQgetvalue(rows, row, 1)), Qt::UTC)});
    PQclear(rows);
    return Vmx::Ok;
}

// A number that changes when this table's presence notifications arrive or when the connection's
// generation changes: the generation sits in the high 32 bits and the notification count below it.
// Generation 2 with 5 notifications gives 2 × 4294967296 + 5 = 8589934597.
qint64 ServerStore::presenceVersion()
{
    QMutexLocker lock(&m_server->mutex());
    return (m_server->generation() << 32) + m_server->notifications(m_schema, m_table + QStringLiteral("#presence"));
}

// Sets whether the folder is owned and, when team is not empty, the team's name, in one
// transaction with no batch open. An empty team is sent as null, so coalesce keeps the name
// already stored. The lock-down revokes direct writes on quillmark_team from everyone but its
// owner, so a refusal with state 42501 is reworded to name the schema's owner.
int ServerStore::setSharing(bool owned, const QString &team)
{
    if (const int refused = writable(); refused != Vmx::Ok)
        return refused;
    if (!m_hasOwners) {
        m_error = QStringLiteral("the table %1 has no owners yet: its owner gives it them with \"quillmark-server "
                                 "create\"")
                      .arg(m_table);
        return Vmx::NotPossible;
    }
    QMutexLocker lock(&m_server->mutex());
    if (m_server->inBatch) {
        m_error = QStringLiteral("a batch is open on this server");
        return Vmx::CannotWrite;
    }
    dropBuffer();
    QString ignored;
    // An explicit reason replaces m_error; otherwise m_error keeps the server's message and is
    // reworded only for a permission refusal. The rollback's own error goes to ignored.
    auto fail = [&](const QString &why = QString()) {
        if (!why.isEmpty())
            m_error = why;
        else if (m_server->lastState() == "42501")
            m_error = QStringLiteral("only the owner of the schema %1 may do this (%2)").arg(m_schema, m_error);
        m_server->command("ROLLBACK", ignored);
        return Vmx::CannotWrite;
    };
    if (!m_server->command("BEGIN", m_error))
        return Vmx::CannotWrite;
    const QList<bool> null{false, team.isEmpty()};
    PGresult *set = run("UPDATE " + schemaName() + ".quillmark_team SET owned = $1, team = coalesce($2, team) "
                        "RETURNING team, to_regrole(quote_ident(team || '_write')) IS NOT NULL",
                        {owned ? "true" : "false", team.toUtf8()}, {}, null);
    if (!set)
        return fail();
    // A null team reads as an empty string here, so the check below tests noTeam, taken from
    // PQgetisnull, instead of the text.
    const QString named = QString::fromUtf8(PQgetvalue(set, 0, 0), PQgetlength(set, 0, 0));
    const bool noTeam = PQgetisnull(set, 0, 0);
    const bool rolesThere = *PQgetvalue(set, 0, 1) == 1;
    PQclear(set);
    // An owned folder with no team stored or named is refused, as is a named team without its
    // _write role; both roll the update back.
    if (owned && noTeam)
        return fail(QStringLiteral("name the team whose roles the members have (--team TEAM)"));
    if (!noTeam && !rolesThere)
        return fail(QStringLiteral("there is no role %1_write: make the team's roles first "
                                   "(quillmark-server-roles.sql)")
                        .arg(named));
    // What each member sees changed: every reader reads afresh, now.
    PGresult *fresh = run("UPDATE " + m_files + " SET pruned = (SELECT last_value FROM " + schemaName()
                          + ".quillmark_change) RETURNING pg_notify('quillmark', $1 || '/' || name)",
                          {m_schema.toUtf8()});
    if (!fresh)
        return fail();
    PQclear(fresh);
    // The notifications pg_notify raised for each file, with the payload schema/file, are
    // delivered only if this COMMIT succeeds.
    if (!m_server->command("COMMIT", m_error))
        return fail();
    return readTeam();
}

// Counts the records this role can see. When ownRecordsOnly gives a filter, the role sees only its
// own records, and they are counted exactly. Otherwise the planner's estimate in
// pg_class.reltuples is returned, cheap but approximate. A failed query is ReadError while
// connected, and Unreachable once the connection is gone.
int ServerStore::countVisible(qint64 &count)
{
    QMutexLocker lock(&m_server->mutex());
    dropBuffer();
    const QByteArray own = ownRecordsOnly(" WHERE");
    // A table never vacuumed nor analysed has no estimate (-1): counted then.
    const QByteArray sql =
        own.isEmpty() ? "SELECT CASE WHEN c.reltuples >= 0 THEN c.reltuples::bigint ELSE (SELECT count(*) FROM "
                            + m_records + ") END FROM pg_class c WHERE c.oid = $1::regclass"
                      : "SELECT count(*) FROM " + m_records + own;
    PGresult *result = run(sql, own.isEmpty() ? QList<QByteArray>{m_records} : QList<QByteArray>{});
    if (!result)
        return m_server->isConnected() ? Vmx::ReadError : Vmx::Unreachable;
    // The bigint arrives as eight big-endian bytes; a result with no row gives 0.
    count = PQntuples(result) == 1 ? qFromBigEndian<qint64>(PQgetvalue(result, 0, 0)) : 0;
    PQclear(result);
    return Vmx::Ok;
}
